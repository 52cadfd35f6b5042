#pragma once
// Supplementary metadata registration and code units loaded by name or from bytes.
#include <array>
#include <map>
#include <optional>
#include <string>

#include "engine/codeunits/CodeUnits.h"
#include "engine/io/ByteStream.h"

namespace kelm::boot {

class AssemblyMgr {
public:
    // Registered at every start-up, in this order; the last one is the game code unit.
    static const std::array<std::string, 7> AotDllList;
    // Hot units loaded from bytes, by the name asked for; never cleared, so a unit loaded
    // once serves the rest of the process (a newer download takes effect next process).
    static std::map<std::string, engine::CodeUnit*> asmMap;

    // Each name's metadata bytes go to the runtime (missing bytes too); the result is logged.
    static void LoadMetadataForAOTAssembly();
    // A unit built into the app, by name; nothing is read or cached. Throws when unknown.
    static engine::CodeUnit* LoadAssemblyAOT(const std::string& asm_name);
    // From asmMap, else loaded from EntranceUtil::LoadAssemblyData's bytes and cached.
    // Throws (nothing cached) when there are no bytes or they do not load.
    static engine::CodeUnit* LoadAssembly(const std::string& asm_name);
};

}  // namespace kelm::boot
