#pragma once
// Moves its object from where it stood when the animation started by a position
// animation's offset, scaled by the animation's curve; stopping puts it back.
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/object/Ref.h"
#include "world/PositionAnimAsset.h"

namespace kelm::world {

class PositionAnimController : public engine::Behaviour {
    KELM_COMPONENT(PositionAnimController, engine::Behaviour)
public:
    bool isRunning = false;
    float speed = 1.0f;
    float runningDuration = 0.0f;  // seconds into the animation, after the speed
    engine::Vector3 beginPosition{0.0f, 0.0f, 0.0f};
    // The animation in use; null for none.
    engine::Ref<PositionAnimAsset> posAnimAsset;
    std::string currentPath;

    // Nothing without an animation. A running one is stopped first; then the run starts
    // from the current local position. An animation without a positive duration does not run.
    void StartAnim();
    // While running: ends the run and puts the object back at beginPosition.
    void StopAnim();
    // From the next frame.
    void ResetSpeed(float value) { speed = value; }
    // Loads the data asset at path as the animation to use; anything but a PositionAnimAsset
    // leaves none. The same path as last time does nothing, also after a failed load.
    void ReloadPosAssetPath(const std::string& path);

    void Update() override;
    void OnDisable() override { StopAnim(); }

    bool SetSerializedField(std::string_view name, const engine::SerializedValue& value) override;
};

}  // namespace kelm::world
