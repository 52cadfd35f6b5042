/*
 * Checks a follower that keeps a fixed offset from its target, optionally held within a box.
 * SetTarget records the offset from where both objects stand at that moment, and a later frame
 * moves the camera to the target's position plus that offset. The tests therefore place both
 * objects first, call SetTarget, then move the target and step. Losing or lacking a target must
 * leave the camera where it is.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Transform.h"
#include "support/LogCapture.h"
#include "support/WorldFixture.h"
#include "world/CameraFollower.h"

using namespace kelm;
using engine::LogLevel;
using engine::Vector3;
using test::LogCapture;
using world::CameraFollower;

namespace {

class CameraFollowerTest : public test::WorldTest {
protected:
    void SetUp() override {
        targetObj = Make("target");
        cam = Make("cam");
        LogCapture quiet;  // added without a target: the warning has its own test
        follower = cam->AddComponent<CameraFollower>();
    }
    Vector3 Pos() const { return cam->transform()->position(); }

    engine::GameObject* targetObj = nullptr;
    engine::GameObject* cam = nullptr;
    CameraFollower* follower = nullptr;
};

}  // namespace

TEST_F(CameraFollowerTest, BoundsClampEachAxis) {
    struct Case {
        std::string name;
        bool bounded;
        Vector3 target;
        Vector3 expected;
    };
    const std::vector<Case> cases = {
        {"past maxX", true, {25, 0, 0}, {10, 0, 0}},      {"below minX", true, {-25, 0, 0}, {-10, 0, 0}},
        {"inside", true, {5, -3, 2}, {5, -3, 2}},         {"past y and z", true, {0, 11, -40}, {0, 10, -10}},
        {"unbounded", false, {25, 0, -40}, {25, 0, -40}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both objects go back to the origin before SetTarget, because the follower is shared by
        // the cases. Otherwise the position left by the previous case would end up in the offset.
        targetObj->transform()->set_position({0, 0, 0});
        cam->transform()->set_position({0, 0, 0});
        follower->SetTarget(targetObj->transform());  // offset 0
        if (c.bounded)
            follower->SetBoundaries(-10, 10, -10, 10, -10, 10);
        else
            follower->DisableBoundaries();
        // Moved only after SetTarget, so the whole distance counts as movement to follow. For (0,
        // 11, -40) the axes clamp separately: x stays 0, y stops at 10 and z at -10.
        targetObj->transform()->set_position(c.target);
        Step();
        EXPECT_EQ(Pos(), c.expected);
    }
}

TEST_F(CameraFollowerTest, SetTargetTakesTheOffsetFromWhereBothStand) {
    cam->transform()->set_position({0, 5, -10});
    targetObj->transform()->set_position({1, 0, 0});
    follower->SetTarget(targetObj->transform());
    // The offset is camera minus target: (0, 5, -10) - (1, 0, 0) = (-1, 5, -10). With the target
    // at (4, 0, 2) the camera then goes to (3, 5, -8).
    EXPECT_EQ(follower->offset, Vector3(-1, 5, -10));
    targetObj->transform()->set_position({4, 0, 2});
    Step();
    EXPECT_EQ(Pos(), Vector3(3, 5, -8));

    follower->SetTarget(nullptr);  // keeps the offset, follows nothing
    targetObj->transform()->set_position({40, 0, 0});
    Step();
    EXPECT_EQ(follower->offset, Vector3(-1, 5, -10));
    EXPECT_EQ(Pos(), Vector3(3, 5, -8));
}

// Two frames run after the component is added, yet a single warning is expected, so the message
// must not repeat per frame.
TEST_F(CameraFollowerTest, WithoutATargetItWarnsOnceAndStaysPut) {
    auto* other = Make("lonely");
    other->transform()->set_position({2, 3, 4});
    LogCapture cap;
    other->AddComponent<CameraFollower>();
    Step();
    Step();
    EXPECT_EQ(cap.Count(LogLevel::Warning, "CameraFollower: No target assigned!"), 1u);
    EXPECT_EQ(other->transform()->position(), Vector3(2, 3, 4));
}

TEST_F(CameraFollowerTest, ADestroyedTargetIsNoLongerFollowed) {
    follower->SetTarget(targetObj->transform());
    targetObj->transform()->set_position({3, 0, 0});
    Step();
    EXPECT_EQ(Pos(), Vector3(3, 0, 0));
    // The follower still refers to the destroyed transform. It must notice this, hold its position
    // and log nothing, unlike a follower that had no target from the beginning.
    engine::DestroyImmediate(targetObj);
    LogCapture cap;
    Step();
    EXPECT_EQ(Pos(), Vector3(3, 0, 0));
    EXPECT_TRUE(cap.Lines().empty());
}
