#pragma once
// The board facade through which Lua reaches the camera follow and the building clicks.
// Every member is static and reaches its singleton through Instance, which makes it when
// the scene has none; the component itself holds nothing.
#include "engine/core/Component.h"
#include "world/SwipeDetector.h"

namespace kelm::engine {
class Transform;
}

namespace kelm::world {

class ChessboardPlayWarper : public engine::Behaviour {
    KELM_COMPONENT(ChessboardPlayWarper, engine::Behaviour)
public:
    static void SetCameraTarget(engine::Transform* target);
    static void SetCameraFollowEnabled(bool enabled);
    static void SetSmoothSpeed(float smoothSpeed);
    // There is no removal: listeners stay until their Lua environment is disposed.
    static void addClickBuildingListener(const SwipeDetector::BuildingListener& listener);
};

}  // namespace kelm::world
