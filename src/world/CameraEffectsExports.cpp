/*
 * Publishes four camera classes to one Lua environment, so that scripts can drive the effects, the
 * follow and the presets. The call first makes the component types known, then binds each class
 * under its C++ name together with its base class. Members are bound by pointer where their
 * signature fits, and through small lambdas where a default argument or an engine::Ref stands in
 * the way. The bindings go into the environment passed in, so another environment needs its own
 * call.
 */
#include "world/CameraEffectsExports.h"

#include "engine/assets/DataAsset.h"
#include "engine/core/Transform.h"
#include "engine/lua/LuaClass.h"
#include "engine/lua/LuaEnv.h"
#include "engine/render/Camera.h"
#include "world/CameraConfigAsset.h"
#include "world/CameraConfigController.h"
#include "world/CameraControl.h"
#include "world/CameraFollower.h"

namespace kelm::world {

using engine::Behaviour;
using engine::Camera;
using engine::Transform;
using engine::Vector3;
using engine::lua::LuaClass;

void RegisterCameraEffectsExports(engine::lua::LuaEnv& env) {
    // Content and AddComponent name these classes; the registry learns them on first use.
    (void)CameraControl::StaticType();
    (void)CameraFollower::StaticType();
    (void)CameraConfigController::StaticType();

    // A default argument is not part of a member function's type, so binding
    // &CameraControl::Stretch directly would demand holdTime on each call. Two lambdas under one
    // name give scripts both forms, the shorter one with a hold of 0 seconds. isAnimating gets a
    // getter and no setter, because the effects own that flag.
    LuaClass<CameraControl, Behaviour>(env, "CameraControl")
        .Method("Shake", &CameraControl::Shake)
        .Method("Stretch", [](CameraControl& c, float scaleMultiplier, float duration,
                              const Vector3& worldAnchor) { c.Stretch(scaleMultiplier, duration, worldAnchor); })
        .Method("Stretch", [](CameraControl& c, float scaleMultiplier, float duration, const Vector3& worldAnchor,
                              float holdTime) { c.Stretch(scaleMultiplier, duration, worldAnchor, holdTime); })
        .Method("Stop", &CameraControl::Stop)
        .Method("StopShake", &CameraControl::StopShake)
        .Method("StopStretch", &CameraControl::StopStretch)
        .Property("isAnimating", &CameraControl::isAnimating);

    // Assigning target stores the reference and keeps the current offset, while SetTarget also
    // measures a new offset from where both objects stand. In the same way, writing minX or
    // another bound leaves useBoundaries as it is, while SetBoundaries turns it on.
    LuaClass<CameraFollower, Behaviour>(env, "CameraFollower")
        .Method("SetTarget", &CameraFollower::SetTarget)
        .Method("SetBoundaries", &CameraFollower::SetBoundaries)
        .Method("DisableBoundaries", &CameraFollower::DisableBoundaries)
        .Property(
            "target", [](CameraFollower& f) { return f.target.Get(); },
            [](CameraFollower& f, Transform* t) { f.target = engine::Ref<Transform>(t); })
        .Field("useBoundaries", &CameraFollower::useBoundaries)
        .Field("minX", &CameraFollower::minX)
        .Field("maxX", &CameraFollower::maxX)
        .Field("minY", &CameraFollower::minY)
        .Field("maxY", &CameraFollower::maxY)
        .Field("minZ", &CameraFollower::minZ)
        .Field("maxZ", &CameraFollower::maxZ)
        .Field("offset", &CameraFollower::offset)
        .Field("initialRotation", &CameraFollower::initialRotation);

    // The base is DataAsset rather than Behaviour: this is data that scripts read and write by
    // field, so no methods are bound.
    LuaClass<CameraConfigAsset, engine::DataAsset>(env, "CameraConfigAsset")
        .Field("position", &CameraConfigAsset::position)
        .Field("rotation", &CameraConfigAsset::rotation)
        .Field("scale", &CameraConfigAsset::scale)
        .Field("fieldOfView", &CameraConfigAsset::fieldOfView)
        .Field("description", &CameraConfigAsset::description);

    // Both config slots can be reached through get and set methods or as properties. The two
    // routes call the same functions, so they cannot drift apart. The mainCamera lambdas unwrap
    // the Ref into a plain pointer for Lua and wrap it again on assignment.
    LuaClass<CameraConfigController, Behaviour>(env, "CameraConfigController")
        .Method("ApplyConfig", &CameraConfigController::ApplyConfig)
        .Method("ApplyBeforeConfig", &CameraConfigController::ApplyBeforeConfig)
        .Method("ApplyCurrentConfig", &CameraConfigController::ApplyCurrentConfig)
        .Method("ResetToBeforeConfig", &CameraConfigController::ResetToBeforeConfig)
        .Method("ResetToCurrentConfig", &CameraConfigController::ResetToCurrentConfig)
        .Method("CameraUpdate", &CameraConfigController::CameraUpdate)
        .Method("SetBeforeConfig", &CameraConfigController::SetBeforeConfig)
        .Method("SetCurrentConfig", &CameraConfigController::SetCurrentConfig)
        .Method("GetBeforeConfig", &CameraConfigController::GetBeforeConfig)
        .Method("GetCurrentConfig", &CameraConfigController::GetCurrentConfig)
        .Property("beforeConfig", &CameraConfigController::GetBeforeConfig, &CameraConfigController::SetBeforeConfig)
        .Property("currentConfig", &CameraConfigController::GetCurrentConfig, &CameraConfigController::SetCurrentConfig)
        .Field("applyOnAwake", &CameraConfigController::applyOnAwake)
        .Field("applyPosition", &CameraConfigController::applyPosition)
        .Field("applyRotation", &CameraConfigController::applyRotation)
        .Field("applyScale", &CameraConfigController::applyScale)
        .Field("applyFOV", &CameraConfigController::applyFOV)
        .Property(
            "mainCamera", [](CameraConfigController& c) { return c.mainCamera.Get(); },
            [](CameraConfigController& c, Camera* camera) { c.mainCamera = engine::Ref<Camera>(camera); });
}

}  // namespace kelm::world
