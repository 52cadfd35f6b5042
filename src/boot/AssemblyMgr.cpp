#include "boot/AssemblyMgr.h"

#include <stdexcept>

#include "core/EntranceUtil.h"
#include "engine/log/Log.h"

namespace kelm::boot {

const std::array<std::string, 7> AssemblyMgr::AotDllList = {
    "runtime.core", "runtime.system", "runtime.system.core", "engine.core", "engine.luabind",
    "engine.tween", "GameCode",
};
std::map<std::string, engine::CodeUnit*> AssemblyMgr::asmMap;

void AssemblyMgr::LoadMetadataForAOTAssembly() {
    for (const std::string& name : AotDllList) {
        const std::optional<engine::Bytes> bytes = core::EntranceUtil::LoadAOTDLL(name);
        const engine::MetadataResult ret = engine::CodeUnits::RegisterMetadata(bytes, engine::MetadataMode::SuperSet);
        engine::Log::InfoF("LoadMetadataForAOTAssembly:{0}. ret:{1}", name, engine::ToString(ret));
    }
}

engine::CodeUnit* AssemblyMgr::LoadAssemblyAOT(const std::string& asm_name) {
    engine::CodeUnit* unit = engine::CodeUnits::LoadBuiltin(asm_name);
    if (!unit) throw std::runtime_error("LoadAssemblyAOT: no code unit " + asm_name + " in the app");
    return unit;
}

engine::CodeUnit* AssemblyMgr::LoadAssembly(const std::string& asm_name) {
    // A unit the registry has since forgotten (tests clear it) is loaded again.
    if (auto it = asmMap.find(asm_name); it != asmMap.end() && engine::CodeUnits::FindUnit(asm_name) == it->second)
        return it->second;
    const std::optional<engine::Bytes> bytes = core::EntranceUtil::LoadAssemblyData(asm_name);
    engine::CodeUnit* unit = engine::CodeUnits::LoadFromBytes(asm_name, bytes);
    if (!unit) throw std::runtime_error("LoadAssembly: code unit " + asm_name + " could not be loaded");
    asmMap[asm_name] = unit;
    return unit;
}

}  // namespace kelm::boot
