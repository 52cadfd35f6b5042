#pragma once
// The start-up classes scripts reach, and the registration of every subsystem's exports.
namespace kelm::engine::lua {
class LuaEnv;
}

namespace kelm::boot {

void RegisterBootExports(engine::lua::LuaEnv& env);

// The engine's classes, then the framework's subsystems in build order.
void RegisterAllExports(engine::lua::LuaEnv& env);

}  // namespace kelm::boot
