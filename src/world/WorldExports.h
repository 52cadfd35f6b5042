#pragma once
// The world map's Lua exports: object registry, camera follow, board input and facade,
// camera effects, area overlays, animation bridges and small scene components.
namespace kelm::engine::lua {
class LuaEnv;
}

namespace kelm::world {

void RegisterWorldExports(engine::lua::LuaEnv& env);

}  // namespace kelm::world
