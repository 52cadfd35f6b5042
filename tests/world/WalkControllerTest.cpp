// The walker: one spline after the other, each placed at the origin as it is walked and the
// other one ahead.
#include <gtest/gtest.h>

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Spline.h"
#include "engine/render/SplineController.h"
#include "support/LogCapture.h"
#include "support/WorldFixture.h"
#include "world/WalkController.h"

using namespace kelm;
using engine::LogLevel;
using engine::Spline;
using engine::SplineController;
using engine::Vector3;
using world::WalkController;

namespace {

class WalkControllerTest : public test::WorldTest {
protected:
    // Three points one unit apart make two steps of length 1. At the walker's speed of 1, a frame
    // of one second covers exactly one step.
    Spline* MakeSpline(const char* name, const Vector3& at) {
        auto* go = Make(name);
        go->transform()->set_position(at);
        auto* s = go->AddComponent<Spline>();
        s->set_points({{0, 0, 0}, {0, 0, 1}, {0, 0, 2}});
        return s;
    }
};

TEST_F(WalkControllerTest, WalksOneSplineThenTheOtherPlacedAheadAndLogsEachStep) {
    Spline* first = MakeSpline("first", {5, 0, 5});
    Spline* second = MakeSpline("second", {7, 0, 7});
    auto* walker = Make("walker");
    auto* controller = walker->AddComponent<SplineController>();
    // Any value other than 1 will do here; it shows that the walker sets the speed itself at the
    // start.
    controller->speed = 4.0f;
    auto* walk = walker->AddComponent<WalkController>();
    walk->spline1 = engine::Ref<Spline>(first);
    walk->spline2 = engine::Ref<Spline>(second);

    test::LogCapture cap;
    // A frame of no length runs the start without moving along the spline, so the first state can
    // be checked on its own.
    Step(0.0);  // Start: speed 1, spline1 followed, nothing moved
    EXPECT_EQ(controller->speed, 1.0f);
    EXPECT_EQ(controller->spline(), first);
    // The index names the spline that comes next, not the one being walked: 2 while on spline1,
    // and 1 while on spline2.
    EXPECT_EQ(walk->index, 2);
    EXPECT_EQ(first->transform()->position(), (Vector3{5, 0, 5}));
    EXPECT_EQ(second->transform()->position(), (Vector3{7, 0, 7}));

    // The first second reaches point 1. The next reaches point 2 and the end, and within that same
    // frame the splines are swapped and the position goes back to 0.
    Frames(2, 1.0);  // both steps of spline1, then its end
    EXPECT_EQ(cap.Count(LogLevel::Info, "OnStepReach index 1"), 1u);
    EXPECT_EQ(cap.Count(LogLevel::Info, "OnStepReach index 2"), 1u);
    EXPECT_EQ(controller->spline(), second);
    EXPECT_EQ(controller->position(), 0.0f);
    EXPECT_EQ(second->transform()->position(), (Vector3{0, 0, 0}));
    // The spline just walked is moved ahead, where it waits to be placed at the origin again on
    // its next turn.
    EXPECT_EQ(first->transform()->position(), WalkController::kAheadPosition);
    EXPECT_EQ(walk->index, 1);

    Frames(2, 1.0);
    EXPECT_EQ(controller->spline(), first);
    EXPECT_EQ(first->transform()->position(), (Vector3{0, 0, 0}));
    EXPECT_EQ(second->transform()->position(), WalkController::kAheadPosition);
    // The shorter text matches the lines of both walks, two steps for each spline.
    EXPECT_EQ(cap.Count(LogLevel::Info, "OnStepReach index"), 4u);

    // Only the walker goes; the controller stays on the object with no handlers left. Nobody hands
    // it another spline, so it stops following at the end.
    engine::DestroyImmediate(walk);
    EXPECT_EQ(controller->handlerCount(), 0u);
    Frames(2, 1.0);  // reaches the end with nobody listening
    EXPECT_FALSE(controller->following());
}

TEST_F(WalkControllerTest, WithoutAControllerOrASplineNothingBreaks) {
    test::LogCapture cap;
    Make("alone")->AddComponent<WalkController>();
    Step();
    EXPECT_EQ(cap.Count(LogLevel::Warning, "has no SplineController"), 1u);

    // This object has the controller but no splines, so the walker warns about spline1 and leaves
    // the controller idle.
    auto* walker = Make("walker");
    auto* controller = walker->AddComponent<SplineController>();
    walker->AddComponent<WalkController>();
    Step();
    EXPECT_EQ(cap.Count(LogLevel::Warning, "spline1 is not set"), 1u);
    EXPECT_FALSE(controller->following());
}

}  // namespace
