// Following a spline: positions along the path, control points reached and the end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Spline.h"
#include "engine/render/SplineController.h"
#include "support/WorldFixture.h"

namespace kelm::engine {
namespace {

class SplineControllerTest : public test::WorldTest {
protected:
    SplineControllerTest() {
        auto* path = Make("path");
        path->transform()->set_position({0, 0, 10});
        spline = path->AddComponent<Spline>();
        spline->set_points({{0, 0, 0}, {0, 0, 2}, {0, 0, 2}, {3, 0, 6}});  // a repeated point: a segment of 0
        walker = Make("walker");
        controller = walker->AddComponent<SplineController>();
        controller->AddControlPointReachedHandler([this](int i) { log.push_back("point " + std::to_string(i)); });
        controller->AddEndReachedHandler([this] { log.push_back("end"); });
    }
    Spline* spline = nullptr;
    GameObject* walker = nullptr;
    SplineController* controller = nullptr;
    std::vector<std::string> log;
};

TEST_F(SplineControllerTest, ThePathIsMeasuredAlongItsSegments) {
    EXPECT_EQ(spline->Length(), 7.0f);
    EXPECT_EQ(spline->PointDistance(2), 2.0f);
    EXPECT_EQ(spline->EvaluatePosition(4.5f), (Vector3{1.5f, 0, 14}));
    EXPECT_EQ(spline->EvaluatePosition(-1.0f), (Vector3{0, 0, 10}));
    EXPECT_EQ(spline->EvaluatePosition(99.0f), (Vector3{3, 0, 16}));
}

TEST_F(SplineControllerTest, PointsAreReportedInOrderAndTheEndOnce) {
    controller->speed = 2.0f;
    controller->FollowSpline(spline);
    Frames(1, 1.0);
    EXPECT_EQ(log, (std::vector<std::string>{"point 1", "point 2"}));
    EXPECT_EQ(walker->transform()->position(), (Vector3{0, 0, 12}));
    Frames(3, 1.0);
    EXPECT_EQ(log, (std::vector<std::string>{"point 1", "point 2", "point 3", "end"}));
    EXPECT_FALSE(controller->following());
    EXPECT_EQ(walker->transform()->position(), (Vector3{3, 0, 16}));
}

TEST_F(SplineControllerTest, AnEndHandlerMayFollowAgainAndAGoneHandlerIsNotCalled) {
    int laps = 0;
    const auto again = controller->AddEndReachedHandler([&] {
        if (++laps < 2) controller->FollowSpline(spline, 0.0f);
    });
    controller->speed = 100.0f;
    controller->FollowSpline(spline);
    Frames(1, 1.0);
    EXPECT_TRUE(controller->following());
    Frames(1, 1.0);
    EXPECT_EQ(laps, 2);
    EXPECT_FALSE(controller->following());
    controller->RemoveHandler(again);
    controller->FollowSpline(spline);
    Frames(1, 1.0);
    EXPECT_EQ(laps, 2);
    EXPECT_EQ(controller->handlerCount(), 2u);
}

}  // namespace
}  // namespace kelm::engine
