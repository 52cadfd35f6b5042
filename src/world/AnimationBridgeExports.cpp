/*
 * Publishes the animation components and assets to Lua under fixed names. Each block binds one C++
 * class to one script name, and the strings, not the C++ identifiers, are what scripts depend on.
 * State that the components work out for themselves is given a getter alone, while tuning values
 * are bound as fields. Objects are not created through these bindings: scripts work with ones that
 * already exist.
 */
#include "world/AnimationBridgeExports.h"

#include <string>

#include "engine/assets/DataAsset.h"
#include "engine/lua/LuaClass.h"
#include "engine/lua/LuaEnv.h"
#include "world/AnimationC.h"
#include "world/PositionAnimAsset.h"
#include "world/PositionAnimController.h"
#include "world/SkeletonAnimListener.h"
#include "world/SkeletonAnimManager.h"
#include "world/SpritesAnimation.h"
#include "world/SpritesAnimationControl.h"
#include "world/TimelineSpeedChanger.h"
#include "world/UiAnimAsset.h"
#include "world/WalkController.h"

namespace kelm::world {

using engine::Behaviour;
using engine::lua::LuaClass;

// The StaticType calls are made for their side effect, hence the casts to void. They cover the
// seven component classes; the two asset classes and SpritesAnimation are only bound below. A
// component added here later needs the same call if content is to find it by name.
void RegisterAnimationBridgeExports(engine::lua::LuaEnv& env) {
    // Placed by content, so no constructors; the registry learns the names on first use.
    (void)SkeletonAnimManager::StaticType();
    (void)SkeletonAnimListener::StaticType();
    (void)PositionAnimController::StaticType();
    (void)TimelineSpeedChanger::StaticType();
    (void)SpritesAnimationControl::StaticType();
    (void)WalkController::StaticType();
    (void)AnimationC::StaticType();

    using Callback = SkeletonAnimManager::Callback;
    // Instance is a getter that runs on each access, so scripts get the manager of that moment and
    // not one captured at registration. The two callbacks have a getter and a setter: assigning
    // one replaces the callback that was there, so a script that wants to keep the earlier one has
    // to read it first and call it itself.
    LuaClass<SkeletonAnimManager, Behaviour>(env, "SkeletonAnimManager")
        .StaticProperty("Instance", [] { return SkeletonAnimManager::Instance(); })
        .Property(
            "onDelegateSkeletonEvents", [](const SkeletonAnimManager& m) { return m.onDelegateSkeletonEvents; },
            [](SkeletonAnimManager& m, const Callback& cb) { m.onDelegateSkeletonEvents = cb; })
        .Property(
            "onDelegateSkeletonCompleteEvents",
            [](const SkeletonAnimManager& m) { return m.onDelegateSkeletonCompleteEvents; },
            [](SkeletonAnimManager& m, const Callback& cb) { m.onDelegateSkeletonCompleteEvents = cb; })
        .Method("DelegateSkeletonEvents", &SkeletonAnimManager::DelegateSkeletonEvents)
        .Method("DelegateSkeletonCompleteEvent", &SkeletonAnimManager::DelegateSkeletonCompleteEvent);

    // Bound without a setter, so a listener's uuid is there to be read, for instance to tell which
    // listener an event belongs to.
    LuaClass<SkeletonAnimListener, Behaviour>(env, "SkeletonAnimListener")
        .Property("uuid", &SkeletonAnimListener::uuid);

    // All four values are bound as plain fields of the asset. An asset may be shared by several
    // controllers, so a script that writes one changes it for each holder of that asset.
    LuaClass<PositionAnimAsset, engine::DataAsset>(env, "PositionAnimAsset")
        .Field("isLoop", &PositionAnimAsset::isLoop)
        .Field("duration", &PositionAnimAsset::duration)
        .Field("offset", &PositionAnimAsset::offset)
        .Field("animationCurve", &PositionAnimAsset::animationCurve);

    // Scripts can sample the curve through Evaluate or reach the raw duration and curve directly.
    LuaClass<UiAnimAsset, engine::DataAsset>(env, "UiAnimAsset")
        .Method("Evaluate", &UiAnimAsset::Evaluate)
        .Method("GetDuration", &UiAnimAsset::GetDuration)
        .Field("duration", &UiAnimAsset::duration)
        .Field("animationCurve", &UiAnimAsset::animationCurve);

    // Running state has getters only, so that it changes through StartAnim, StopAnim and the other
    // methods; speed is the one plain field. The asset getter unwraps its reference and hands Lua
    // the asset itself, or nothing when none is set.
    LuaClass<PositionAnimController, Behaviour>(env, "PositionAnimController")
        .Method("StartAnim", &PositionAnimController::StartAnim)
        .Method("StopAnim", &PositionAnimController::StopAnim)
        .Method("ResetSpeed", &PositionAnimController::ResetSpeed)
        .Method("ReloadPosAssetPath", &PositionAnimController::ReloadPosAssetPath)
        .Property("isRunning", [](const PositionAnimController& c) { return c.isRunning; })
        .Property("runningDuration", [](const PositionAnimController& c) { return c.runningDuration; })
        .Property("beginPosition", [](const PositionAnimController& c) { return c.beginPosition; })
        .Property("currentPath", [](const PositionAnimController& c) { return c.currentPath; })
        .Property("posAnimAsset", [](const PositionAnimController& c) { return c.posAnimAsset.Get(); })
        .Field("speed", &PositionAnimController::speed);

    // The two speeds differ in access: speed is the value a script sets, currentSpeed is the
    // component's own and has no setter.
    LuaClass<TimelineSpeedChanger, Behaviour>(env, "TimelineSpeedChanger")
        .Field("speed", &TimelineSpeedChanger::speed)
        .Property("currentSpeed", [](const TimelineSpeedChanger& c) { return c.currentSpeed; });

    // Static functions with no base class: scripts call them on the class, without an object.
    LuaClass<SpritesAnimation>(env, "SpritesAnimation")
        .Static("SetDistortion", &SpritesAnimation::SetDistortion)
        .Static("SetAnimationSpeed", &SpritesAnimation::SetAnimationSpeed);

    LuaClass<SpritesAnimationControl, Behaviour>(env, "SpritesAnimationControl")
        .Field("speed", &SpritesAnimationControl::speed)
        .Field("distortion", &SpritesAnimationControl::distortion);

    // The index is the walker's own progress, so it is bound for reading only.
    LuaClass<WalkController, Behaviour>(env, "WalkController").Property("index", [](const WalkController& w) {
        return w.index;
    });
}

}  // namespace kelm::world
