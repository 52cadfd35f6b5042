#pragma once
// Lua exports of the networking subsystem.
namespace kelm::engine::lua {
class LuaEnv;
}

namespace kelm::net {

// Both below.
void RegisterNetExports(engine::lua::LuaEnv& env);
void RegisterByteBufferExports(engine::lua::LuaEnv& env);
void RegisterNetworkManagerExports(engine::lua::LuaEnv& env);

}  // namespace kelm::net
