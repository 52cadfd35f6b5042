/*
 * Passes each call straight on to the CameraFllowMgr singleton or to SwipeDetector's static click
 * event.
 */
#include "world/ChessboardPlayWarper.h"

#include "world/CameraFllowMgr.h"

namespace kelm::world {

void ChessboardPlayWarper::SetCameraTarget(engine::Transform* target) { CameraFllowMgr::Instance()->SetTarget(target); }

void ChessboardPlayWarper::SetCameraFollowEnabled(bool enabled) { CameraFllowMgr::Instance()->set_enabled(enabled); }

// The rate is stored unchecked; the follow clamps rate times frame time to 0 .. 1 when it uses it.
void ChessboardPlayWarper::SetSmoothSpeed(float smoothSpeed) {
    CameraFllowMgr::Instance()->SetSmoothSpeed(smoothSpeed);
}

void ChessboardPlayWarper::addClickBuildingListener(const SwipeDetector::BuildingListener& listener) {
    SwipeDetector::OnBuildingClicked.Add(listener);
}

}  // namespace kelm::world
