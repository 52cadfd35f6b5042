#pragma once
// Util.CallMethod: a function inside a Lua module's table, called from the host.
#include <optional>
#include <string>

#include "engine/lua/LuaEnv.h"

namespace kelm::lua {

// Calls the function at the dotted path func inside the table the module luaPath
// imports, with exactly args; null when the path leads nowhere or the call returns
// nothing. A module that is no table logs "Assert Failed! ..." and throws.
std::optional<engine::lua::LuaResults> CallMethod(const std::string& luaPath, const std::string& func,
                                                  const engine::lua::LuaResults& args);

}  // namespace kelm::lua
