/*
 * Each frame, LateUpdate turns the target's motion into a smoothed heading, the heading into a
 * goal on the screen, and eases the current anchor toward that goal. It then casts a ray through
 * the anchor onto a horizontal plane at the target's height and shifts the object by part of the
 * gap between the hit and the target. The last target position and the anchor carry over between
 * frames, so a new target has to pass through ResetToTarget before its motion is measured. Without
 * any camera, a plain offset follow takes over.
 */
#include "world/CameraFllowMgr.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/FieldSetters.h"
#include "engine/assets/SerializedField.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/device/Screen.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Plane.h"
#include "engine/render/Camera.h"

namespace kelm::world {

using engine::Vector2;
using engine::Vector3;

namespace {

// Builds the setter for one serialized field from its member pointer. M is deduced, so the same
// helper serves the float fields and the Vector3 offset.
template <typename M>
auto Field(M CameraFllowMgr::*member) {
    return engine::Into<CameraFllowMgr>([member](CameraFllowMgr& c) -> M& { return c.*member; });
}

Vector2 ScreenCentre() {
    return Vector2(static_cast<float>(engine::Screen::width()) * 0.5f,
                   static_cast<float>(engine::Screen::height()) * 0.5f);
}

}  // namespace

// A null target is stored without touching the anchor or the last position; LateUpdate then
// returns early until a target is set again.
void CameraFllowMgr::SetTarget(engine::Transform* newTarget) {
    target = newTarget;
    if (newTarget) ResetToTarget();
}

void CameraFllowMgr::SetEdgeOffsets(float left, float right, float top, float bottom) {
    leftEdgeOffset = left;
    rightEdgeOffset = right;
    topEdgeOffset = top;
    bottomEdgeOffset = bottom;
    ClampEdgeOffsets();
}

Vector2 CameraFllowMgr::CalculateScreenPosition(const Vector3& d) const {
    const float ax = std::fabs(d.x), az = std::fabs(d.z);
    const float sum = ax + az;
    // No x or z part: there is no share to split, and dividing would give 0/0.
    if (!(sum > 0.0f)) return currentScreenPosition_;
    const float sx = std::min(ax / sum, 1.0f), sz = std::min(az / sum, 1.0f);

    // World -z maps to the right edge, +z to the left, +x to the top and -x to the bottom. This
    // fixed mapping ignores the camera's own rotation.
    const float right = std::max(-d.z, 0.0f) * sz;
    const float left = std::max(d.z, 0.0f) * sz;
    const float top = std::max(d.x, 0.0f) * sx;
    const float bottom = std::max(-d.x, 0.0f) * sx;
    const float total = right + left + top + bottom;
    if (!(total > 0.0f)) return currentScreenPosition_;

    const float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
    const Vector2 rightPoint(w * (1.0f - rightEdgeOffset), h * 0.5f);
    const Vector2 leftPoint(w * leftEdgeOffset, h * 0.5f);
    const Vector2 topPoint(w * 0.5f, h * (1.0f - topEdgeOffset));
    const Vector2 bottomPoint(w * 0.5f, h * bottomEdgeOffset);
    return (rightPoint * right + leftPoint * left + topPoint * top + bottomPoint * bottom) / total;
}

// Field values can be set without going through SetEdgeOffsets, so they are clamped here. The
// reset matters too: with the last position still at the origin, the first frame would take the
// target's whole distance from the origin for motion.
void CameraFllowMgr::Start() {
    ClampEdgeOffsets();
    if (target) ResetToTarget();
}

void CameraFllowMgr::LateUpdate() {
    engine::Transform* followed = target.Get();
    if (!followed) return;
    const float dt = engine::Time::Current().deltaTime();
    // A paused frame changes nothing: no motion can be measured over no time.
    if (!(dt > 0.0f)) return;

    engine::Camera* camera = GetComponent<engine::Camera>();
    if (!camera) camera = engine::Camera::main();
    engine::Transform* own = transform();
    Vector3 position = own->position();
    const Vector3 targetPosition = followed->position();
    // The share of the gap closed this frame: speed 5 at 0.02 s gives 0.1. The clamp makes a long
    // frame land on the goal instead of passing it.
    const float k = engine::Clamp01(smoothSpeed * dt);

    if (!camera) {
        const Vector3 goal(targetPosition.x + offset.x, position.y, targetPosition.z + offset.z);
        own->set_position(position + (goal - position) * k);
        return;
    }

    const Vector3 delta = targetPosition - lastTargetPosition_;
    const float dist = engine::Magnitude(delta);
    // A nearly still target gets a zero direction, which avoids dividing by a length close to 0.
    const Vector3 direction = dist > 0.00001f ? delta / dist : Vector3(0.0f, 0.0f, 0.0f);
    lastTargetPosition_ = targetPosition;
    // Compares speed, not distance, so the threshold means the same at any frame rate.
    const bool moving = dist / dt > minMoveThreshold;
    if (moving) {
        // Resume from the last heading rather than from rest.
        if (!isMoving_) smoothedMoveDirection_ = lastValidMoveDirection_;
        lastValidMoveDirection_ = direction;
        smoothedMoveDirection_ += (direction - smoothedMoveDirection_) * engine::Clamp01(directionSmoothSpeed * dt);
        const Vector2 goal = CalculateScreenPosition(smoothedMoveDirection_);
        currentScreenPosition_ += (goal - currentScreenPosition_) * engine::Clamp01(edgeTransitionSpeed * dt);
    }
    // While the target rests, heading and anchor stay as they are, but the code below still runs,
    // so the camera goes on closing the remaining gap.
    isMoving_ = moving;

    const engine::Ray ray = camera->ScreenPointToRay(Vector3(currentScreenPosition_.x, currentScreenPosition_.y, 0.0f));
    // The plane passes through the target, so the hit has the target's height and correcting x and
    // z is enough.
    const engine::Plane ground(engine::Vector3Up(), targetPosition);
    float enter = 0.0f;
    // With no ground point under the anchor there is nothing to aim at, so the object stays where
    // it is for this frame.
    if (!ground.Raycast(ray, enter)) return;
    const Vector3 hit = ray.GetPoint(enter);

    // The correction counts twice, but the ground point moves with the object, so a step
    // beyond the whole remaining distance would swing past the target.
    const float step = std::min(2.0f * k, 1.0f);
    // With k = 0.1 the step is 0.2: a target at x = 10 and a hit at x = 7 move the object by 0.6.
    position.x += (targetPosition.x - hit.x) * step;
    position.z += (targetPosition.z - hit.z) * step;
    own->set_position(position);
}

void CameraFllowMgr::ResetToTarget() {
    if (engine::Transform* t = target.Get()) lastTargetPosition_ = t->position();
    currentScreenPosition_ = ScreenCentre();
}

void CameraFllowMgr::ClampEdgeOffsets() {
    leftEdgeOffset = engine::Clamp(leftEdgeOffset, 0.0f, 0.5f);
    rightEdgeOffset = engine::Clamp(rightEdgeOffset, 0.0f, 0.5f);
    topEdgeOffset = engine::Clamp(topEdgeOffset, 0.0f, 0.5f);
    bottomEdgeOffset = engine::Clamp(bottomEdgeOffset, 0.0f, 0.5f);
}

bool CameraFllowMgr::SetSerializedField(std::string_view name, const engine::SerializedValue& value) {
    static const engine::FieldSetters<CameraFllowMgr> kFields{
        {"offset", Field(&CameraFllowMgr::offset)},
        {"smoothSpeed", Field(&CameraFllowMgr::smoothSpeed)},
        {"leftEdgeOffset", Field(&CameraFllowMgr::leftEdgeOffset)},
        {"rightEdgeOffset", Field(&CameraFllowMgr::rightEdgeOffset)},
        {"topEdgeOffset", Field(&CameraFllowMgr::topEdgeOffset)},
        {"bottomEdgeOffset", Field(&CameraFllowMgr::bottomEdgeOffset)},
        {"edgeTransitionSpeed", Field(&CameraFllowMgr::edgeTransitionSpeed)},
        {"directionSmoothSpeed", Field(&CameraFllowMgr::directionSmoothSpeed)},
        {"minMoveThreshold", Field(&CameraFllowMgr::minMoveThreshold)},
    };
    // The target is a component reference, so it is resolved here and not through the table. A
    // value that yields no Transform leaves the target unchanged, and the name still counts as
    // handled.
    if (name == "target") {
        if (auto t = value.AsComponent<engine::Transform>()) target = *t;
        return true;
    }
    return kFields.Apply(*this, name, value) || Behaviour::SetSerializedField(name, value);
}

}  // namespace kelm::world
