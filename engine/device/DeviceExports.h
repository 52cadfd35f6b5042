#pragma once
// The device for scripts: PlayerPrefs, Input (with KeyCode, TouchPhase and Touch),
// Screen (with ScreenOrientation and SleepTimeout) and Application (with RuntimePlatform).
namespace kelm::engine {

namespace lua {
class LuaEnv;
}

// Touches and the screen hand out vectors and rects: scripts need the math exports too.
void RegisterDeviceExports(lua::LuaEnv& env);

}  // namespace kelm::engine
