#pragma once
// Lua exports of the small scene components: the rotation lock, the video player controller
// and the tile drawer.
namespace kelm::engine::lua {
class LuaEnv;
}

namespace kelm::world {

void RegisterSceneComponentsExports(engine::lua::LuaEnv& env);

}  // namespace kelm::world
