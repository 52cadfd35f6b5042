#pragma once
// Lua exports of the animation bridges: the skeletal event routing, position and UI
// animation assets, the timeline speed, the sprite sway and the walker.
namespace kelm::engine::lua {
class LuaEnv;
}

namespace kelm::world {

void RegisterAnimationBridgeExports(engine::lua::LuaEnv& env);

}  // namespace kelm::world
