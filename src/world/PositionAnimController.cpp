/*
 * Plays a position animation by setting the local position each frame to the start position plus
 * the offset times the curve value. StartAnim records the start position, Update advances the
 * time, and StopAnim restores the position, also when the component is disabled.
 */
#include "world/PositionAnimController.h"

#include <cmath>

#include "engine/assets/FieldSetters.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "resources/ResMgr.h"

namespace kelm::world {

using engine::SerializedValue;

namespace {

// Update divides by the duration, so zero must be refused. NaN fails the comparison, and infinity
// fails isfinite.
bool Playable(const PositionAnimAsset& asset) { return asset.duration > 0.0f && std::isfinite(asset.duration); }

void WarnNotPlayable(const PositionAnimController& c, const PositionAnimAsset& asset) {
    engine::Log::WarningF("PositionAnimController on {0}: {1} has a duration of {2}; it does not run", c.name(),
                          asset.name(), asset.duration);
}

}  // namespace

void PositionAnimController::ReloadPosAssetPath(const std::string& path) {
    if (path == currentPath) return;
    engine::DataAsset* loaded = resources::ResMgr::LoadScriptObj(path);
    // The cast gives null for a null or different asset. A run in progress is not restarted:
    // Update goes on with the new asset at the same runningDuration.
    posAnimAsset = engine::Ref<PositionAnimAsset>(dynamic_cast<PositionAnimAsset*>(loaded));
    currentPath = path;
}

void PositionAnimController::StartAnim() {
    PositionAnimAsset* asset = posAnimAsset.Get();
    if (!asset) return;
    // Must precede reading localPosition: a restart halfway would otherwise take the displaced
    // position as its start.
    StopAnim();
    if (!Playable(*asset)) {
        WarnNotPlayable(*this, *asset);
        return;
    }
    isRunning = true;
    runningDuration = 0.0f;
    beginPosition = transform()->localPosition();
}

void PositionAnimController::StopAnim() {
    if (!isRunning) return;
    isRunning = false;
    transform()->set_localPosition(beginPosition);
}

void PositionAnimController::Update() {
    if (!isRunning) return;
    PositionAnimAsset* asset = posAnimAsset.Get();
    if (!asset || !Playable(*asset)) {
        // Gone with its bundle, or changed under the run: the run ends where it began.
        if (asset) WarnNotPlayable(*this, *asset);
        StopAnim();
        return;
    }
    const engine::World* world = engine::World::CurrentOrNull();
    runningDuration += (world ? world->time().deltaTime() : 0.0f) * speed;
    // With duration 2, time 1.9 and a step of 0.3, a looping run continues at 0.2, which is 0.1 on
    // the curve. One that does not loop returns to beginPosition.
    if (runningDuration > asset->duration) {
        if (!asset->isLoop) {
            runningDuration = asset->duration;
            StopAnim();
            return;
        }
        runningDuration -= asset->duration;  // once per frame, however long the frame
    }
    transform()->set_localPosition(beginPosition +
                                   asset->offset * asset->animationCurve.Evaluate(runningDuration / asset->duration));
}

bool PositionAnimController::SetSerializedField(std::string_view name, const SerializedValue& value) {
    using Self = PositionAnimController;
    static const engine::FieldSetters<Self> kFields{
        {"speed", engine::Into<Self>([](Self& c) -> float& { return c.speed; })},
        {"posAnimAsset",
         [](Self& c, const SerializedValue& v) {
             if (auto a = v.AsAsset<PositionAnimAsset>()) c.posAnimAsset = engine::Ref<PositionAnimAsset>(*a);
         }},
    };
    return kFields.Apply(*this, name, value) || Behaviour::SetSerializedField(name, value);
}

}  // namespace kelm::world
