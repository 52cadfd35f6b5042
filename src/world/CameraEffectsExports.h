#pragma once
// Lua exports of the camera effects and presets: CameraControl, CameraFollower,
// CameraConfigController and the CameraConfigAsset data class.
namespace kelm::engine::lua {
class LuaEnv;
}

namespace kelm::world {

void RegisterCameraEffectsExports(engine::lua::LuaEnv& env);

}  // namespace kelm::world
