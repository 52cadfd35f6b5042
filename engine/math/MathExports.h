#pragma once
// The math types for scripts: Vector2, Vector3, Vector4, Quaternion, Color, Rect, Keyframe,
// AnimationCurve and FloatGrid.
namespace kelm::engine {

namespace lua {
class LuaEnv;
}

// deltaTime gives the frame's delta time, which Vector3.SmoothDamp uses when the
// script passes none (the math layer cannot see the world's Time).
void RegisterMathExports(lua::LuaEnv& env, float (*deltaTime)());

}  // namespace kelm::engine
