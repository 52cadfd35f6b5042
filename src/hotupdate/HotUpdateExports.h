#pragma once
// Lua exports of the hot-update subsystem.
namespace kelm::engine::lua {
class LuaEnv;
}

namespace kelm::hotupdate {

void RegisterHotUpdateExports(engine::lua::LuaEnv& env);

}  // namespace kelm::hotupdate
