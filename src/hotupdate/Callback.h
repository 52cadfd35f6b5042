#pragma once
// The download queue's callbacks take no arguments: a kept callback from Lua or C++ that
// keeps its identity, so a set holds one only once and a caller can withdraw the one it
// gave, and that does nothing once its Lua environment is disposed.
#include "engine/lua/LuaCallback.h"

namespace kelm::hotupdate {

using Callback = engine::lua::LuaCallback<>;

}  // namespace kelm::hotupdate
