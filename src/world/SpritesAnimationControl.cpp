/*
 * Holds the sway settings loaded with the scene and pushes them to the global shader floats on
 * waking. Changing a field later has no effect on the shaders until Apply runs again, and the last
 * control to apply wins.
 */
#include "world/SpritesAnimationControl.h"

#include "engine/assets/FieldSetters.h"
#include "world/SpritesAnimation.h"

namespace kelm::world {

void SpritesAnimationControl::Apply() const {
    SpritesAnimation::SetDistortion(distortion);
    SpritesAnimation::SetAnimationSpeed(speed);
}

bool SpritesAnimationControl::SetSerializedField(std::string_view name, const engine::SerializedValue& value) {
    using Self = SpritesAnimationControl;
    static const engine::FieldSetters<Self> kFields{
        {"speed", engine::Into<Self>([](Self& c) -> float& { return c.speed; })},
        {"distortion", engine::Into<Self>([](Self& c) -> float& { return c.distortion; })},
    };
    return kFields.Apply(*this, name, value) || Behaviour::SetSerializedField(name, value);
}

}  // namespace kelm::world
