#pragma once
// The "pb" module's encoder: a Lua table, walked by its message type's descriptors,
// written straight into the wire format.
#include <string>

#include "engine/lua/pb/PbSchema.h"

namespace kelm::engine::lua::pb {

// Appends the wire form of the table at stack index idx, a message of type ti, to out.
// A value that does not fit its field throws PbError.
void EncodeMessage(Ctx& c, TypeInfo& ti, int idx, std::string& out);

}  // namespace kelm::engine::lua::pb
