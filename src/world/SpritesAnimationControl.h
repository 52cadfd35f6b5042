#pragma once
// Puts the scene's sprite sway settings into the global shader values as it wakes.
#include <string_view>

#include "engine/core/Component.h"

namespace kelm::world {

class SpritesAnimationControl : public engine::Behaviour {
    KELM_COMPONENT(SpritesAnimationControl, engine::Behaviour)
public:
    float speed = 1.0f;
    float distortion = 1.0f;

    // SpritesAnimation.SetDistortion(distortion) and SetAnimationSpeed(speed).
    void Apply() const;
    void Awake() override { Apply(); }

    bool SetSerializedField(std::string_view name, const engine::SerializedValue& value) override;
};

}  // namespace kelm::world
