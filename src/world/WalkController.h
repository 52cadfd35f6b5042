#pragma once
// Walks its object along two splines in turn: at the end of one it puts the current spline
// at the origin and the other ahead of it, and follows the current one from its start.
#include <string_view>

#include "engine/core/Component.h"
#include "engine/object/Ref.h"
#include "engine/render/Spline.h"
#include "engine/render/SplineController.h"

namespace kelm::world {

class WalkController : public engine::Behaviour {
    KELM_COMPONENT(WalkController, engine::Behaviour)
public:
    // Where the spline that is not walked waits.
    static constexpr engine::Vector3 kAheadPosition{0.0f, 0.0f, 53.8f};

    engine::Ref<engine::Spline> spline1;
    engine::Ref<engine::Spline> spline2;
    // 1: spline1 is walked next, else spline2.
    int index = 1;
    engine::Ref<engine::SplineController> splineController;

    // Follows the spline `index` names from its start and turns `index` to the other;
    // with reset, first moves that spline to the origin and the other ahead.
    void SelectSpline(bool reset);

    // Takes its object's spline controller, sets its speed to 1, subscribes to its end and
    // control points, and selects a spline without moving either.
    void Start() override;
    void OnDestroy() override;

    bool SetSerializedField(std::string_view name, const engine::SerializedValue& value) override;

private:
    engine::SplineController::HandlerId onEnd_ = 0;
    engine::SplineController::HandlerId onPoint_ = 0;
};

}  // namespace kelm::world
