#pragma once
// Camera effects on the camera's own object: a Perlin-noise shake, and an orthographic
// stretch (zoom in, hold, zoom out) that keeps a world point where it is on the screen.
//
// While an effect owns the camera (isAnimating), the local position is put back to
// _originalPos plus the effects' offsets after each frame. An effect that ends by itself
// leaves the flag set, so the camera stays held and new effects are refused until
// Stop, StopShake or StopStretch.
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/math/Math.h"
#include "engine/object/Ref.h"
#include "engine/render/Camera.h"

namespace kelm::world {

class CameraControl : public engine::Behaviour {
    KELM_COMPONENT(CameraControl, engine::Behaviour)
public:
    // Shakes for `duration` seconds by up to `magnitude` in x and y; refused while animating.
    void Shake(float magnitude, float speed, float duration);
    // Zooms the orthographic size to scaleMultiplier times its size over duration / 2,
    // holds holdTime seconds, and zooms back over duration / 2, keeping worldAnchor at its
    // viewport position. Throws (std::runtime_error) when the object has no camera; a
    // multiplier that is not above 0 is refused with a warning. Refused while animating.
    // On a perspective camera it only takes the camera (isAnimating) without zooming.
    void Stretch(float scaleMultiplier, float duration, const engine::Vector3& worldAnchor, float holdTime = 0.0f);
    // Each does nothing unless animating. Stop ends both effects and puts the local
    // position back; StopShake and StopStretch end one (StopStretch also restores the
    // orthographic size). Each clears isAnimating.
    void Stop();
    void StopShake();
    void StopStretch();

    bool isAnimating() const { return isAnimating_; }
    engine::Vector3 originalPos() const { return _originalPos; }
    engine::Vector3 shakeOffset() const { return _shakeOffset; }
    engine::Vector3 stretchOffset() const { return _stretchOffset; }

    void Awake() override;
    void LateUpdate() override;

private:
    engine::Routine ShakeRoutine(float magnitude, float speed, float duration);
    engine::Routine StretchRoutine(float scaleMultiplier, float duration, engine::Vector3 worldAnchor, float holdTime);
    // Sets _stretchOffset so that worldAnchor shows at viewportAnchor with the camera's
    // current size.
    void AnchorStep(const engine::Camera& camera, const engine::Vector3& worldAnchor,
                    const engine::Vector3& viewportAnchor);
    void EndStretch();

    engine::Vector3 _originalPos{0.0f, 0.0f, 0.0f};
    engine::Vector3 _shakeOffset{0.0f, 0.0f, 0.0f};
    engine::Vector3 _stretchOffset{0.0f, 0.0f, 0.0f};
    engine::RoutineHandle _shakeRoutine;
    engine::RoutineHandle _stretchRoutine;
    // 0 until a stretch captures the size, so a stop without a stretch leaves the size alone.
    float _originalOrthographicSize = 0.0f;
    engine::Ref<engine::Camera> _camera;
    bool isAnimating_ = false;
    // A routine may end inside StartRoutine, before its handle is known.
    bool shakeEnded_ = false;
    bool stretchEnded_ = false;
    bool warnedMultiplier_ = false;
};

}  // namespace kelm::world
