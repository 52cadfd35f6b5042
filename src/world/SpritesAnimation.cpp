/*
 * Writes the two sway values straight to global shader floats, keeping no copy of its own.
 */
#include "world/SpritesAnimation.h"

#include "engine/assets/Shader.h"

namespace kelm::world {

void SpritesAnimation::SetDistortion(float value) { engine::Shader::SetGlobalFloat(kDistortionProperty, value); }

void SpritesAnimation::SetAnimationSpeed(float value) { engine::Shader::SetGlobalFloat(kSpeedProperty, value); }

}  // namespace kelm::world
