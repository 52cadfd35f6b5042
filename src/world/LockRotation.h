#pragma once
// Holds its object's world rotation, on every axis or on the chosen ones, after everything
// else has moved it in the frame.
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/math/Math.h"
#include "engine/object/Ref.h"

namespace kelm::world {

class LockRotation : public engine::Behaviour {
    KELM_COMPONENT(LockRotation, engine::Behaviour)
public:
    // World Euler angles, degrees.
    engine::Vector3 lockedRotation{0.0f, 0.0f, 0.0f};
    bool lockAll = false;
    bool lockRotationX = false;
    bool lockRotationY = false;
    bool lockRotationZ = false;
    engine::Ref<engine::Transform> cacheTransform;

    void Awake() override { cacheTransform = engine::Ref<engine::Transform>(transform()); }
    // lockAll: the world angles become lockedRotation; otherwise each locked axis takes its
    // locked angle and the others keep theirs; with no flag nothing changes.
    void LateUpdate() override;

    bool SetSerializedField(std::string_view name, const engine::SerializedValue& value) override;
};

}  // namespace kelm::world
