#pragma once
// Every host and framework class that scripts can reach, registered on a new environment.
namespace kelm::engine::lua {
class LuaEnv;
}

namespace kelm::lua {

// The engine's classes, then the framework's subsystems in build order.
void RegisterAllExports(engine::lua::LuaEnv& env);

}  // namespace kelm::lua
