#pragma once
// The "pb" module's decoder: wire bytes read straight into Lua tables.
#include <cstddef>

#include "engine/lua/pb/PbSchema.h"

namespace kelm::engine::lua::pb {

// The size hint for the table of a decoded message of type ti.
int DecodedTableSize(const TypeInfo& ti);

// Reads the n bytes at data, a message of type ti, into the table at stack index
// `table`. Damaged wire data throws WireError.
void DecodeMessage(Ctx& c, TypeInfo& ti, int table, const char* data, size_t n);

}  // namespace kelm::engine::lua::pb
