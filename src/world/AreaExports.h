#pragma once
// Lua exports of the area overlay: the distance-field calculator, AreaMap, AreaZoom and
// AreaTest.
namespace kelm::engine::lua {
class LuaEnv;
}

namespace kelm::world {

void RegisterAreaExports(engine::lua::LuaEnv& env);

}  // namespace kelm::world
