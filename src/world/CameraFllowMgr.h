#pragma once
// Look-ahead camera follow: keeps the target under a screen anchor that slides toward the
// edge the target is heading for, and moves its own object (the camera or its rig) so the
// anchor's ground point closes in on the target. Runs after each frame; moves only x and z.
#include <string_view>

#include "core/BaseSingleton.h"
#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/object/Ref.h"

namespace kelm::engine {
class Transform;
}

namespace kelm::world {

class CameraFllowMgr : public core::BaseSingleton<CameraFllowMgr> {
    KELM_COMPONENT(CameraFllowMgr, engine::Behaviour)
public:
    engine::Ref<engine::Transform> target;       // none: the component does nothing
    engine::Vector3 offset{0.0f, 0.0f, -10.0f};  // x and z, used only without any camera
    float smoothSpeed = 5.0f;
    // Fractions of the screen from each edge to its anchor point, 0 .. 0.5.
    float leftEdgeOffset = 0.2f;
    float rightEdgeOffset = 0.2f;
    float topEdgeOffset = 0.2f;
    float bottomEdgeOffset = 0.3f;
    float edgeTransitionSpeed = 3.0f;
    float directionSmoothSpeed = 5.0f;
    float minMoveThreshold = 0.01f;  // world units per second

    // Null is allowed. A target resets the motion reference and puts the anchor at the centre.
    void SetTarget(engine::Transform* newTarget);
    void SetSmoothSpeed(float speed) { smoothSpeed = speed; }
    // Each clamped to 0 .. 0.5.
    void SetEdgeOffsets(float left, float right, float top, float bottom);
    engine::Behaviour* GetCameraFollow() { return this; }
    // The anchor goal for a direction of motion (only x and z count), in screen pixels from
    // the bottom-left. A direction with neither gives the current anchor.
    engine::Vector2 CalculateScreenPosition(const engine::Vector3& normalizedDirection) const;

    engine::Vector2 currentScreenPosition() const { return currentScreenPosition_; }

    bool SetSerializedField(std::string_view name, const engine::SerializedValue& value) override;

protected:
    void Start() override;
    void LateUpdate() override;

private:
    void ResetToTarget();
    void ClampEdgeOffsets();

    engine::Vector3 lastTargetPosition_{0.0f, 0.0f, 0.0f};
    engine::Vector3 smoothedMoveDirection_{0.0f, 0.0f, 0.0f};
    engine::Vector3 lastValidMoveDirection_{0.0f, 0.0f, 0.0f};
    bool isMoving_ = false;
    engine::Vector2 currentScreenPosition_{0.0f, 0.0f};
};

}  // namespace kelm::world
