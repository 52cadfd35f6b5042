#pragma once
// Every host class scripts can reach: each piece exports its own, beside it; this
// registers them all, in order.
namespace kelm::engine::lua {

class LuaEnv;
void RegisterEngineExports(LuaEnv& env);

}  // namespace kelm::engine::lua
