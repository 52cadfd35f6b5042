/*
 * Shakes the camera and zooms it around a fixed world point. Shake and Stretch save the resting
 * local position and start a routine; the routines write _shakeOffset and _stretchOffset, and
 * LateUpdate adds both to the saved position. Neither starts while isAnimating_ is set, and Stop,
 * StopShake and StopStretch clear it. The zoom itself is written straight to the camera's
 * orthographic size.
 */
#include "world/CameraControl.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/log/Format.h"
#include "engine/log/Log.h"
#include "engine/math/Random.h"

namespace kelm::world {

using engine::Camera;
using engine::Log;
using engine::NextFrame;
using engine::RoutineHandle;
using engine::Seconds;
using engine::Vector3;

namespace {
float FrameTime() { return engine::Time::Current().deltaTime(); }
}  // namespace

void CameraControl::Awake() { _camera = engine::Ref<Camera>(GetComponent<Camera>()); }

void CameraControl::LateUpdate() {
    // The position is rebuilt from _originalPos each frame, so offsets do not add up over time. A
    // local position set by other code meanwhile is overwritten.
    if (isAnimating_) transform()->set_localPosition(_originalPos + _shakeOffset + _stretchOffset);
}

void CameraControl::Shake(float magnitude, float speed, float duration) {
    if (isAnimating_) return;
    isAnimating_ = true;
    StopRoutine(_shakeRoutine);
    _shakeRoutine = {};
    _originalPos = transform()->localPosition();
    shakeEnded_ = false;
    const RoutineHandle handle = StartRoutine(ShakeRoutine(magnitude, speed, duration));
    // A routine that ends inside StartRoutine, as a duration of 0 allows, has already cleared
    // _shakeRoutine. Storing the handle then would bring back a finished routine, so shakeEnded_
    // decides.
    if (!shakeEnded_) _shakeRoutine = handle;
}

engine::Routine CameraControl::ShakeRoutine(float magnitude, float speed, float duration) {
    float elapsed = 0.0f;
    const float seed = engine::Random::Shared().Range(0.0f, 100.0f);
    while (elapsed < duration) {
        const float t = static_cast<float>(engine::Time::Current().time()) * speed;
        // Noise from 0 to 1 is mapped to -magnitude to +magnitude: 0.75 with magnitude 0.2 gives
        // 0.2 * (1.5 - 1) = 0.1. The random seed varies the path between shakes, and seed + 1
        // samples y apart from x.
        const float x = engine::PerlinNoise(seed, t);
        const float y = engine::PerlinNoise(seed + 1.0f, t);
        _shakeOffset = Vector3(magnitude * (2.0f * x - 1.0f), magnitude * (2.0f * y - 1.0f), 0.0f);
        elapsed += FrameTime();
        co_await NextFrame{};
    }
    _shakeRoutine = {};
    shakeEnded_ = true;
    _shakeOffset = Vector3(0.0f);
}

void CameraControl::Stretch(float scaleMultiplier, float duration, const Vector3& worldAnchor, float holdTime) {
    Camera* camera = _camera.Get();
    if (!camera) {
        // Before the flag is taken, so a failed call leaves the component free.
        const std::string text =
            engine::Format("CameraControl.Stretch: object '{0}' has no Camera", gameObject()->name());
        Log::Error(text);
        throw std::runtime_error(text);
    }
    // The negated comparison also refuses NaN, which a plain <= 0 test would let through.
    if (!(scaleMultiplier > 0.0f) || !std::isfinite(scaleMultiplier)) {
        // An orthographic size must stay positive. Said once: scripts may retry every frame.
        if (!warnedMultiplier_)
            Log::WarningF("CameraControl.Stretch on '{0}': scale multiplier {1} is not above 0; refused",
                          gameObject()->name(), scaleMultiplier);
        warnedMultiplier_ = true;
        return;
    }
    if (isAnimating_) return;
    isAnimating_ = true;
    StopRoutine(_stretchRoutine);
    _stretchRoutine = {};
    _originalPos = transform()->localPosition();
    _originalOrthographicSize = camera->orthographicSize();
    stretchEnded_ = false;
    const RoutineHandle handle = StartRoutine(StretchRoutine(scaleMultiplier, duration, worldAnchor, holdTime));
    if (!stretchEnded_) _stretchRoutine = handle;
}

void CameraControl::EndStretch() {
    _stretchRoutine = {};
    stretchEnded_ = true;
    _stretchOffset = Vector3(0.0f);
}

// worldAnchor is taken by value because the coroutine outlives the call: a reference could dangle
// after the first wait. With size 5, multiplier 0.5 and duration 1, the size goes from 5 to 2.5 in
// half a second, holds, then returns to 5 in another half.
engine::Routine CameraControl::StretchRoutine(float scaleMultiplier, float duration, Vector3 worldAnchor,
                                              float holdTime) {
    Camera* camera = _camera.Get();
    if (!camera || !camera->orthographic()) {
        _stretchRoutine = {};
        stretchEnded_ = true;
        co_return;
    }
    const float half = duration / 2.0f;
    const float startSize = camera->orthographicSize();
    const float targetSize = _originalOrthographicSize * scaleMultiplier;
    // Taken before the size changes, since each later step steers the anchor back to this screen
    // position.
    const Vector3 viewportAnchor = camera->WorldToViewportPoint(worldAnchor);

    // Each wait may outlive the camera component; the stretch then ends where it is.
    auto live = [this]() -> Camera* {
        Camera* c = _camera.Get();
        if (!c)
            Log::WarningF("CameraControl on '{0}': the camera was destroyed during a stretch; it ends",
                          gameObject()->name());
        return c;
    };

    float elapsed = 0.0f;
    while (elapsed < half) {
        camera->set_orthographicSize(startSize + std::min(elapsed / half, 1.0f) * (targetSize - startSize));
        AnchorStep(*camera, worldAnchor, viewportAnchor);
        elapsed += FrameTime();
        co_await NextFrame{};
        if (!(camera = live())) {
            EndStretch();
            co_return;
        }
    }
    // The loop ends without a step at the full fraction, so the exact target is set here. A
    // duration of 0 skips the loop, which also avoids dividing by a zero half.
    camera->set_orthographicSize(targetSize);
    // The last zoom step was taken at a smaller change; the hold keeps the anchor too.
    AnchorStep(*camera, worldAnchor, viewportAnchor);

    if (holdTime > 0.0f) {
        co_await Seconds{holdTime};
        if (!(camera = live())) {
            EndStretch();
            co_return;
        }
    }

    elapsed = 0.0f;
    while (elapsed < half) {
        camera->set_orthographicSize(targetSize +
                                     std::min(elapsed / half, 1.0f) * (_originalOrthographicSize - targetSize));
        AnchorStep(*camera, worldAnchor, viewportAnchor);
        elapsed += FrameTime();
        co_await NextFrame{};
        if (!(camera = live())) {
            EndStretch();
            co_return;
        }
    }
    // At the original size the anchor needs no shift, so EndStretch can drop the offset without a
    // jump.
    camera->set_orthographicSize(_originalOrthographicSize);
    EndStretch();
}

// Finds how far the anchor has slid on screen and stores the camera move that cancels it. With the
// camera resting at x = 0, the anchor at x = 4 and the size halved, the old viewport point now
// lies at x = 2, so the offset becomes 2.
void CameraControl::AnchorStep(const Camera& camera, const Vector3& worldAnchor, const Vector3& viewportAnchor) {
    engine::Transform* t = transform();
    const float depth = camera.nearClipPlane() + engine::Distance(t->position(), worldAnchor);
    // The camera still stands where the last frame put it, stretch offset included; the
    // point is taken as seen from the position without that offset (an orthographic view
    // shifts with the camera, so moving the point by the difference is exact).
    engine::Transform* parent = t->parent();
    const Vector3 base = _originalPos + _shakeOffset;
    const Vector3 baseWorld = parent ? parent->TransformPoint(base) : base;
    const Vector3 seen =
        camera.ViewportToWorldPoint(Vector3(viewportAnchor.x, viewportAnchor.y, depth)) + (baseWorld - t->position());
    // Only across the view: moving along it would change nothing on screen but the clipping.
    const Vector3 shift = engine::ProjectOnPlane(worldAnchor - seen, t->forward());
    // The w of 0 makes this a direction, so the parent's translation stays out while its rotation
    // and scale apply.
    _stretchOffset = parent ? Vector3(parent->worldToLocalMatrix() * engine::Vector4(shift, 0.0f)) : shift;
}

void CameraControl::Stop() {
    if (!isAnimating_) return;
    isAnimating_ = false;
    StopAllRoutines();
    _shakeOffset = Vector3(0.0f);
    _stretchOffset = Vector3(0.0f);
    _shakeRoutine = {};
    _stretchRoutine = {};
    // LateUpdate no longer writes once the flag is clear, so the resting position is put back
    // here.
    transform()->set_localPosition(_originalPos);
}

void CameraControl::StopShake() {
    if (!isAnimating_) return;
    isAnimating_ = false;
    StopRoutine(_shakeRoutine);
    _shakeRoutine = {};
    _shakeOffset = Vector3(0.0f);
}

void CameraControl::StopStretch() {
    if (!isAnimating_) return;
    isAnimating_ = false;
    StopRoutine(_stretchRoutine);
    _stretchRoutine = {};
    _stretchOffset = Vector3(0.0f);
    Camera* camera = _camera.Get();
    // The size is restored just for an orthographic camera, as StretchRoutine leaves others
    // unchanged, and a saved size that is not positive is not written.
    if (camera && camera->orthographic() && _originalOrthographicSize > 0.0f)
        camera->set_orthographicSize(_originalOrthographicSize);
}

}  // namespace kelm::world
