/*
 * Alternates a spline controller between two splines. Start subscribes to the controller and
 * selects the first spline; from then on each end-reached event calls SelectSpline, which keeps
 * the walk going. `index` carries the turn from one call to the next.
 */
#include "world/WalkController.h"

#include "engine/assets/FieldSetters.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"

namespace kelm::world {

using engine::Ref;
using engine::SerializedValue;
using engine::Spline;

void WalkController::SelectSpline(bool reset) {
    // Any index but 1 counts as 2. With index 2 and reset, spline2 moves to the origin, spline1 to
    // z 53.8, and index becomes 1.
    Spline* current = (index == 1 ? spline1 : spline2).Get();
    Spline* other = (index == 1 ? spline2 : spline1).Get();
    if (reset) {
        if (current) current->transform()->set_position({0.0f, 0.0f, 0.0f});
        if (other) other->transform()->set_position(kAheadPosition);
    }
    if (engine::SplineController* controller = splineController.Get()) {
        if (!current)
            engine::Log::WarningF("WalkController on {0}: spline{1} is not set; the walk stops", name(), index);
        controller->FollowSpline(current, 0.0f);
    }
    // Flipped last, since the choice and the warning above need the old value.
    index = index == 1 ? 2 : 1;
}

void WalkController::Start() {
    engine::SplineController* controller = GetComponent<engine::SplineController>();
    if (!controller) {
        engine::Log::WarningF("WalkController on {0}: the object has no SplineController; nothing walks", name());
        return;
    }
    splineController = Ref<engine::SplineController>(controller);
    controller->speed = 1.0f;
    // The handlers hold a reference instead of `this`, so a call arriving after the component is
    // gone does nothing.
    Ref<WalkController> self(this);
    onEnd_ = controller->AddEndReachedHandler([self] {
        if (WalkController* w = self.Get()) w->SelectSpline(true);
    });
    onPoint_ = controller->AddControlPointReachedHandler([self](int pointIndex) {
        if (self.Get()) engine::Log::InfoF("OnStepReach index {0}", pointIndex);
    });
    SelectSpline(false);
}

void WalkController::OnDestroy() {
    if (engine::SplineController* controller = splineController.Get()) {
        controller->RemoveHandler(onEnd_);
        controller->RemoveHandler(onPoint_);
    }
    onEnd_ = onPoint_ = 0;
}

bool WalkController::SetSerializedField(std::string_view name, const SerializedValue& value) {
    using Self = WalkController;
    // Each setter copies the member pointer, because the static table outlives this local. A value
    // that yields no component leaves the field unchanged.
    auto spline = [](Ref<Spline> Self::*field) {
        return [field](Self& w, const SerializedValue& v) {
            if (auto s = v.AsComponent<Spline>()) w.*field = Ref<Spline>(*s);
        };
    };
    static const engine::FieldSetters<Self> kFields{
        {"spline1", spline(&Self::spline1)},
        {"spline2", spline(&Self::spline2)},
        {"index", engine::Into<Self>([](Self& w) -> int& { return w.index; })},
    };
    return kFields.Apply(*this, name, value) || Behaviour::SetSerializedField(name, value);
}

}  // namespace kelm::world
