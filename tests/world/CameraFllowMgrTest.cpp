/*
 * Steps a simulated world frame by frame and checks where a following camera puts its target on
 * screen. Build sets up the camera, the follow component and the target; the tests hand the target
 * over with SetTarget, move it and advance the clock. Results are read two ways: the anchor the
 * component reports, and the target's position projected through the camera itself. Smoothed
 * heading and anchor carry over from frame to frame, so table tests call Rebuild to start each
 * case in a fresh world. One test uses the plain world fixture to cover an object with no camera.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/device/Screen.h"
#include "engine/math/Math.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Plane.h"
#include "engine/render/Camera.h"
#include "support/WorldFixture.h"
#include "world/CameraFllowMgr.h"

using namespace kelm;
using engine::Camera;
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using world::CameraFllowMgr;

namespace {

// A main camera 10 above and 10 behind the origin, looking down at 45 degrees, carrying the
// follow; a target on the ground.
class CameraFllowMgrTest : public test::WorldTest {
protected:
    void SetUp() override {
        // Reset comes before the size is read, because the expected anchors are computed as
        // fractions of W and H.
        engine::Screen::Reset();
        W = static_cast<float>(engine::Screen::width());
        H = static_cast<float>(engine::Screen::height());
        Build();
    }

    // At a pitch of 45 degrees the view ray drops 10 over 10 forward, so it meets the ground at
    // the origin. Other angles serve the cases where no ground point exists.
    void Build(const Vector3& cameraEuler = Vector3(45, 0, 0)) {
        cameraObject = Make("MainCamera");
        cameraObject->set_tag("MainCamera");
        cameraObject->transform()->set_position(Vector3(0, 10, -10));
        cameraObject->transform()->set_rotation(engine::Euler(cameraEuler));
        camera = cameraObject->AddComponent<Camera>();
        follow = cameraObject->AddComponent<CameraFllowMgr>();
        target = Make("target")->transform();
    }
    // A new world, so the singleton and its state start over.
    void Rebuild(const Vector3& cameraEuler = Vector3(45, 0, 0)) {
        // The old world is destroyed before the new one is constructed, so the two do not exist
        // side by side. The fixture's object pointers dangle from here until Build refills them.
        world.reset();
        world = std::make_unique<engine::World>(&clock);
        Build(cameraEuler);
    }

    Vector2 TargetOnScreen() const {
        const Vector3 p = camera->WorldToScreenPoint(target->position());
        return Vector2(p.x, p.y);
    }
    // Ground distance between the target and the point under the screen centre.
    float OffCentre() const {
        // The ray through the middle of the screen is cut with a horizontal plane at the target's
        // own height. The camera must look downward for this: without a hit the expectation fails
        // and the distance means nothing.
        const engine::Ray ray = camera->ScreenPointToRay(Vector3(W / 2, H / 2, 0));
        float enter = 0;
        EXPECT_TRUE(engine::Plane(engine::Vector3Up(), target->position()).Raycast(ray, enter));
        const Vector3 d = ray.GetPoint(enter) - target->position();
        return std::hypot(d.x, d.z);
    }
    // Moves the target at a steady velocity for `seconds`, a frame at a time.
    void MoveTarget(const Vector3& velocity, float seconds, float dt = 1.0f / 30.0f) {
        // Rounded rather than truncated, since seconds / dt in floats can land just under a whole
        // number and would lose a frame. The target moves before the step, so the follow sees the
        // new position in the same frame.
        for (int i = 0, n = static_cast<int>(std::lround(seconds / dt)); i < n; ++i) {
            target->set_position(target->position() + velocity * dt);
            Step(dt);
        }
    }

    float W = 0, H = 0;
    // Plain pointers into the current world. Rebuild replaces the objects, so a copy taken earlier
    // must not be used after it.
    GameObject* cameraObject = nullptr;
    Camera* camera = nullptr;
    CameraFllowMgr* follow = nullptr;
    engine::Transform* target = nullptr;
};

void ExpectNear(const Vector2& a, const Vector2& b, float eps, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, eps) << what;
    EXPECT_NEAR(a.y, b.y, eps) << what;
}

// Each heading has its own anchor, and mixed headings blend them: (1.5, 0, -1.5) lies midway
// between right (0.8, 0.5) and top (0.5, 0.8), which gives (0.65, 0.65). Vertical movement does
// not count as a heading.
TEST_F(CameraFllowMgrTest, ASteadilyMovingTargetEndsUnderTheAnchorOfItsHeading) {
    struct Case {
        const char* what;
        Vector3 velocity;
        Vector2 screen;  // fractions of width and height
    } cases[] = {
        {"-z: right", {0, 0, -2}, {0.8f, 0.5f}},
        {"+z: left", {0, 0, 2}, {0.2f, 0.5f}},
        {"+x: top", {2, 0, 0}, {0.5f, 0.8f}},
        {"-x: bottom", {-2, 0, 0}, {0.5f, 0.3f}},
        {"(1, 0, -1): between right and top", {1.5f, 0, -1.5f}, {0.65f, 0.65f}},
        {"straight up: no heading, the anchor stays", {0, 0.5f, 0}, {0.5f, 0.5f}},
    };
    for (const auto& c : cases) {
        Rebuild();
        follow->SetTarget(target);
        MoveTarget(c.velocity, 10.0f);
        Frames(60, 1.0 / 30.0);  // stopped: the camera settles under the anchor, which stays
        // Both checks are needed: the first covers the anchor the component chose, the second that
        // the camera really moved to put the target there. The tolerance is half a pixel.
        ExpectNear(follow->currentScreenPosition(), Vector2(c.screen.x * W, c.screen.y * H), 0.5f, c.what);
        ExpectNear(TargetOnScreen(), Vector2(c.screen.x * W, c.screen.y * H), 0.5f, c.what);
    }
}

// The target stands at (3, 0, 4), 5 units from the point the camera looks at. With dt 0.05 one
// frame leaves 0.5 * 5 = 2.5. With dt 0.25 the formula would give -1.5, an overshoot to the far
// side, so the remainder stops at 0.
TEST_F(CameraFllowMgrTest, AStillTargetIsBroughtUnderTheCentreWithoutSwinging) {
    // Left after one frame of dt at the default speed: 1 - 2 * 5 * dt, never below 0.
    struct Case {
        float dt;
        float left;
    } cases[] = {{0.02f, 0.8f}, {0.05f, 0.5f}, {0.1f, 0.0f}, {0.15f, 0.0f}, {0.25f, 0.0f}, {1.0f, 0.0f}};
    for (const auto& c : cases) {
        Rebuild();
        target->set_position(Vector3(3, 0, 4));
        // The target is placed before it is handed over, so the jump to (3, 0, 4) gives no heading
        // and the anchor stays at the centre.
        follow->SetTarget(target);
        const float before = OffCentre();
        const float height = cameraObject->transform()->position().y;
        Step(c.dt);
        EXPECT_NEAR(OffCentre(), c.left * before, 1e-3f) << "dt " << c.dt;
        Frames(5, c.dt);
        // Six frames have run by now, one plus five, hence the sixth power: for 0.5 that is 1/64
        // of the starting distance, about 0.08 units.
        EXPECT_NEAR(OffCentre(), c.left == 0.0f ? 0.0f : std::pow(c.left, 6.0f) * before, 1e-3f) << "dt " << c.dt;
        EXPECT_FLOAT_EQ(cameraObject->transform()->position().y, height);
    }
}

TEST_F(CameraFllowMgrTest, AStopThenMoveResumesFromTheLastHeading) {
    follow->SetTarget(target);
    MoveTarget({2, 0, 0}, 10.0f, 0.1f);
    const Vector2 top(0.5f * W, 0.8f * H);
    ExpectNear(follow->currentScreenPosition(), top, 0.5f, "heading +x");
    Frames(20, 0.1);
    ExpectNear(follow->currentScreenPosition(), top, 0.5f, "a stopped target keeps the anchor");

    // One frame heading -z: the smoothed heading starts from +x, so it is halfway at k = 0.5,
    // and the anchor moves 0.3 of the way toward the diagonal point (0.65 W, 0.65 H).
    MoveTarget({0, 0, -2}, 0.1f, 0.1f);
    // From the top anchor (0.5, 0.8) toward (0.65, 0.65): 0.5 + 0.3 * 0.15 = 0.545 and 0.8 - 0.3 *
    // 0.15 = 0.755. A heading that restarted from zero after the stop would miss these values.
    ExpectNear(follow->currentScreenPosition(), Vector2(0.545f * W, 0.755f * H), 0.5f, "resumed");
}

// The follow needs the point where the view meets the ground. A level view runs parallel to it and
// an upward view crosses it only behind the camera, so in both cases the camera must keep its
// exact position, for a resting target and for a moving one.
TEST_F(CameraFllowMgrTest, NoGroundPointMeansNoMove) {
    struct Case {
        const char* what;
        Vector3 euler;
    } cases[] = {{"looking level, parallel to the ground", {0, 0, 0}}, {"looking up, ground behind", {-45, 0, 0}}};
    for (const auto& c : cases) {
        Rebuild(c.euler);
        target->set_position(Vector3(5, 0, 5));
        follow->SetTarget(target);
        const Vector3 before = cameraObject->transform()->position();
        Frames(10, 0.1);
        MoveTarget({1, 0, 0}, 1.0f, 0.1f);
        EXPECT_EQ(cameraObject->transform()->position(), before) << c.what;
    }
}

TEST_F(CameraFllowMgrTest, APausedFrameChangesNothing) {
    follow->SetTarget(target);
    MoveTarget({2, 0, 0}, 2.0f, 0.1f);
    const Vector3 camera = cameraObject->transform()->position();
    const Vector2 anchor = follow->currentScreenPosition();
    // The target moves while no time passes, so a speed taken as distance over dt would divide by
    // zero. The finite check after the next real frame would catch such a value lingering in the
    // smoothed state.
    target->set_position(target->position() + Vector3(0, 0, -1));
    Step(0.0);
    EXPECT_EQ(cameraObject->transform()->position(), camera);
    EXPECT_EQ(follow->currentScreenPosition(), anchor);
    Step(0.1);  // the paused frame's move is measured now
    EXPECT_TRUE(std::isfinite(follow->currentScreenPosition().x) && std::isfinite(follow->currentScreenPosition().y));
    EXPECT_GT(follow->currentScreenPosition().x, anchor.x) << "the -z step pulls the anchor right";
}

using CameraFllowMgrNoCameraTest = test::WorldTest;

// With no camera to project through, the object eases toward the target plus an offset of -10 in z
// and keeps its own height of 7. At dt 0.1 it covers half the way, so x and z both go from 0 to 5;
// the camera path would cover all of it in that time.
TEST_F(CameraFllowMgrNoCameraTest, WithoutAnyCameraTheObjectEasesTowardTargetPlusOffsetAtItsHeight) {
    auto* rig = Make("rig");
    rig->transform()->set_position(Vector3(0, 7, 0));
    auto* follow = rig->AddComponent<CameraFllowMgr>();
    auto* target = Make("target")->transform();
    target->set_position(Vector3(10, 3, 20));
    follow->SetTarget(target);
    Step(0.1);  // k = 0.5 toward (10, 7, 10)
    EXPECT_NEAR(rig->transform()->position().x, 5.0f, 1e-4f);
    EXPECT_NEAR(rig->transform()->position().z, 5.0f, 1e-4f);
    Frames(60, 0.1);
    const Vector3 p = rig->transform()->position();
    EXPECT_NEAR(p.x, 10.0f, 1e-3f);
    EXPECT_FLOAT_EQ(p.y, 7.0f);
    EXPECT_NEAR(p.z, 10.0f, 1e-3f);
}

TEST_F(CameraFllowMgrTest, EdgeFractionsAreClampedWhenSetAndAtStart) {
    // The arguments run left, right, top, bottom, and the allowed range is 0 to 0.5, so only 0.25
    // passes unchanged.
    follow->SetEdgeOffsets(-1.0f, 0.7f, 0.25f, 2.0f);
    EXPECT_EQ(follow->leftEdgeOffset, 0.0f);
    EXPECT_EQ(follow->rightEdgeOffset, 0.5f);
    EXPECT_EQ(follow->topEdgeOffset, 0.25f);
    EXPECT_EQ(follow->bottomEdgeOffset, 0.5f);

    Rebuild();
    // Writing the fields directly bypasses the clamping in SetEdgeOffsets; the first frame has to
    // bring them into range.
    follow->leftEdgeOffset = 0.9f;  // as a scene may carry it
    follow->topEdgeOffset = -0.1f;
    Step();
    EXPECT_EQ(follow->leftEdgeOffset, 0.5f);
    EXPECT_EQ(follow->topEdgeOffset, 0.0f);
}

}  // namespace
