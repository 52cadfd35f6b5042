#pragma once
// Keeps its object at a fixed offset from a target after each frame, optionally inside
// an axis-aligned box, with the world rotation it had when it took the target.
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/math/Math.h"
#include "engine/object/Ref.h"

namespace kelm::world {

class CameraFollower : public engine::Behaviour {
    KELM_COMPONENT(CameraFollower, engine::Behaviour)
public:
    engine::Ref<engine::Transform> target;
    bool useBoundaries = false;
    float minX = -10.0f, maxX = 10.0f;
    float minY = -10.0f, maxY = 10.0f;
    float minZ = -10.0f, maxZ = 10.0f;
    engine::Vector3 offset{0.0f, 0.0f, 0.0f};           // own position - target position
    engine::Vector3 initialRotation{0.0f, 0.0f, 0.0f};  // world Euler angles, degrees

    // Stores the target; a non-null one also gives a new offset from where both stand now
    // (the rotation is kept).
    void SetTarget(engine::Transform* newTarget);
    // Stores the bounds and turns them on.
    void SetBoundaries(float minX, float maxX, float minY, float maxY, float minZ, float maxZ);
    void DisableBoundaries() { useBoundaries = false; }

    void Awake() override;
    void LateUpdate() override;
    bool SetSerializedField(std::string_view name, const engine::SerializedValue& value) override;
};

}  // namespace kelm::world
