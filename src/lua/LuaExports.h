#pragma once
// The Lua host, Lua components, event registries, and Util.CallMethod.
namespace kelm::engine::lua {
class LuaEnv;
}

namespace kelm::lua {

void RegisterLuaExports(engine::lua::LuaEnv& env);

}  // namespace kelm::lua
