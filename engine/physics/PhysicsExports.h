#pragma once
// Ray-test results as scripts see them.
namespace kelm::engine::lua {

class LuaEnv;
void RegisterPhysicsExports(LuaEnv& env);

}  // namespace kelm::engine::lua
