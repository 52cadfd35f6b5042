/*
 * Drives the board input with injected touches, mouse, keys and wheel, and checks the result in
 * the camera's position, the follow's enabled state, the log and the recorded building clicks. A
 * press switches the camera follow off, a short and small tap on a building starts a glide that
 * centres it, and the click event is sent when the glide arrives. Input is injected first and
 * takes effect in the next Step, so the order of the two matters throughout. The click event is
 * static, so the fixture adds its listener before a test and removes it afterwards.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/device/Input.h"
#include "engine/device/Screen.h"
#include "engine/log/Format.h"
#include "engine/math/Math.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/ui/GObject.h"
#include "engine/ui/Stage.h"
#include "support/LogCapture.h"
#include "support/WorldFixture.h"
#include "world/CameraFllowMgr.h"
#include "world/SwipeDetector.h"

using namespace kelm;
using engine::Camera;
using engine::GameObject;
using engine::Input;
using engine::LogLevel;
using engine::TouchPhase;
using engine::Vector2;
using engine::Vector3;
using world::CameraFllowMgr;
using world::SwipeDetector;

namespace {

// Chooses which kind of input Tap injects; the tap limits are the same for both.
enum class Pointer { Touch, Mouse };

// A main camera 20 above the origin looking straight down (screen up is +z) with the follow
// on it, and the board input; every building click is recorded.
class SwipeDetectorTest : public test::WorldTest {
protected:
    // The listener is added here and not in Build, because Rebuild calls Build again and would
    // otherwise register it a second time. The screen is reset before the camera is made, as
    // OnScreen depends on its size.
    void SetUp() override {
        engine::Screen::Reset();
        SwipeDetector::OnBuildingClicked.Add(listener);
        Build();
    }
    // The listener captures this fixture, so it must leave the static event before the fixture is
    // gone. The stage is disposed only where a test brought one up.
    void TearDown() override {
        SwipeDetector::OnBuildingClicked.Remove(listener);
        if (engine::ui::Stage::exists()) engine::ui::Stage::inst().Dispose();
    }

    // The camera and the follow are in place before the detector is added, since the detector
    // looks for both when it starts. The Step at the end lets it start.
    void Build() {
        cameraObject = Make("MainCamera");
        cameraObject->set_tag("MainCamera");
        cameraObject->transform()->set_position(Vector3(0, 20, 0));
        cameraObject->transform()->set_rotation(engine::Euler(90, 0, 0));
        camera = cameraObject->AddComponent<Camera>();
        follow = cameraObject->AddComponent<CameraFllowMgr>();
        detector = Make("board")->AddComponent<SwipeDetector>();
        Step();
    }
    // A new world and input state, for cases of one table.
    void Rebuild() {
        // The old world is destroyed before the new one is built; assigning directly would have
        // both alive for a moment. Pointers to the old camera, follow and detector are stale until
        // Build sets them again. The UI stage isn't touched here, so a case that uses it must
        // dispose it.
        world.reset();
        world = std::make_unique<engine::World>(&clock);
        Input::Reset();
        clicked.clear();
        Build();
    }

    // The box reaches 1 unit to each side of `at`, so a tap on the projected position meets the
    // middle of the collider.
    GameObject* Building(const std::string& name, const Vector3& at) {
        GameObject* go = Make(name);
        go->set_tag("Building");
        go->transform()->set_position(at);
        go->AddComponent<engine::BoxCollider>()->set_size(Vector3(2, 2, 2));
        return go;
    }
    // Projects through the camera as it stands now, so the result is out of date once the camera
    // moves. The depth in z is dropped.
    Vector2 OnScreen(const GameObject* go) const {
        const Vector3 p = camera->WorldToScreenPoint(go->transform()->position());
        return Vector2(p.x, p.y);
    }
    Vector3 CameraAt() const { return cameraObject->transform()->position(); }

    // Press at `down`, release at `up` `hold` seconds later.
    void Tap(const Vector2& down, const Vector2& up, double hold = 0.1, Pointer pointer = Pointer::Touch) {
        // The release is injected before Step(hold), so the frame that sees it lies `hold` seconds
        // after the frame that saw the press.
        if (pointer == Pointer::Touch) {
            Input::InjectTouch(0, TouchPhase::Began, down);
            Step();
            Input::InjectTouch(0, TouchPhase::Ended, up);
            Step(hold);
            return;
        }
        // The detector reads the mouse when touch isn't supported. The setting stays off after the
        // tap, until the input is reset.
        Input::set_touchSupported(false);
        Input::InjectMousePosition(down);
        Input::InjectMouseButton(0, true);
        Step();
        Input::InjectMousePosition(up);
        Input::InjectMouseButton(0, false);
        Step(hold);
    }
    void Tap(const GameObject* building) { Tap(OnScreen(building), OnScreen(building)); }
    // Frames until the glide is over (at most 10 s of them).
    void FinishGlide() {
        // The limit of 600 frames keeps a glide that never ends from hanging the test. With no
        // glide under way, no frame is run.
        for (int i = 0; i < 600 && detector->IsMovingToCenter(); ++i) Step();
    }

    GameObject* cameraObject = nullptr;
    Camera* camera = nullptr;
    CameraFllowMgr* follow = nullptr;
    SwipeDetector* detector = nullptr;
    // Names rather than pointers, so the record stays readable after a building is destroyed or
    // the world is rebuilt.
    std::vector<std::string> clicked;
    // A member, so that Add and Remove are given the same listener object.
    SwipeDetector::BuildingListener listener{[this](GameObject* b) { clicked.push_back(b->name()); }};
};

// Compares the ground position alone, to a thousandth of a unit; height is left to the caller.
void ExpectXZ(const Vector3& a, float x, float z, const std::string& what) {
    EXPECT_NEAR(a.x, x, 1e-3f) << what;
    EXPECT_NEAR(a.z, z, 1e-3f) << what;
}

TEST_F(SwipeDetectorTest, ATapIsShortAndSmallWithTouchOrMouse) {
    // Both limits are exclusive: 49 pixels and 0.999 s still count as a tap, while 50 pixels or
    // 1.0 s do not. Each rejected row breaks just one of them.
    struct Case {
        Pointer pointer;
        float moved;  // pixels between press and release
        double hold;
        bool click;
    } cases[] = {
        {Pointer::Touch, 49, 0.9, true},  {Pointer::Touch, 50, 0.9, false}, {Pointer::Touch, 0, 1.0, false},
        {Pointer::Mouse, 49, 0.9, true},  {Pointer::Mouse, 50, 0.9, false}, {Pointer::Mouse, 0, 1.0, false},
        {Pointer::Touch, 0, 0.999, true},
    };
    for (const auto& c : cases) {
        Rebuild();
        const std::string what = std::string(c.pointer == Pointer::Touch ? "touch" : "mouse") + " moved " +
                                 std::to_string(c.moved) + " held " + std::to_string(c.hold);
        GameObject* b = Building("Farm", Vector3(6, 0, 3));
        const Vector2 up = OnScreen(b);
        // The press is shifted and the release stays on the building, so a rejected row fails for
        // its distance or time and not because the release missed.
        Tap(up - Vector2(c.moved, 0), up, c.hold, c.pointer);
        FinishGlide();
        EXPECT_FALSE(follow->enabled()) << what << ": any press switches the follow off";
        EXPECT_EQ(clicked, c.click ? std::vector<std::string>{"Farm"} : std::vector<std::string>{}) << what;
        // The camera looks straight down, so centring the building at (6, 0, 3) puts the camera at
        // x 6, z 3. A rejected tap leaves it at the origin.
        if (c.click)
            ExpectXZ(CameraAt(), 6, 3, what);
        else
            ExpectXZ(CameraAt(), 0, 0, what);
        EXPECT_FLOAT_EQ(CameraAt().y, 20.0f) << what;
    }
}

TEST_F(SwipeDetectorTest, OnlyBoxCollidersTaggedBuildingAreClicked) {
    // Each of the two objects fails one condition: the tree has the box but not the tag, the rock
    // has the tag but a sphere instead of a box.
    GameObject* untagged = Building("Tree", Vector3(-6, 0, 0));
    untagged->set_tag("Untagged");
    GameObject* sphere = Make("Rock");
    sphere->set_tag("Building");
    sphere->transform()->set_position(Vector3(6, 0, 0));
    sphere->AddComponent<engine::SphereCollider>();
    Tap(untagged);
    Tap(sphere);
    FinishGlide();
    EXPECT_TRUE(clicked.empty());
    ExpectXZ(CameraAt(), 0, 0, "nothing to centre");
}

TEST_F(SwipeDetectorTest, ATapOverUiOtherThanTheTouchAreaIsIgnored) {
    struct Case {
        const char* ui;
        bool click;
    } cases[] = {{"button", false}, {"_touchArea", true}};
    for (const auto& c : cases) {
        Rebuild();
        auto cover = std::make_shared<engine::ui::GObject>();
        // The cover fills the screen, so the tap always lands on it, and the name alone decides
        // whether it goes through to the board.
        cover->name = c.ui;
        cover->width = static_cast<float>(engine::Screen::width());
        cover->height = static_cast<float>(engine::Screen::height());
        engine::ui::Stage::inst().AddTouchTarget(cover);
        Tap(Building("Mill", Vector3(4, 0, -4)));
        FinishGlide();
        // The press switches the follow off in both cases; the cover holds back just the click.
        EXPECT_FALSE(follow->enabled()) << c.ui;
        EXPECT_EQ(clicked.size(), c.click ? 1u : 0u) << c.ui;
        // Rebuild leaves the stage alone, so without this the button would still cover the screen
        // in the next case.
        engine::ui::Stage::inst().Dispose();
    }
}

TEST_F(SwipeDetectorTest, CentringStopsAtTheCameraBoundsAndStillTells) {
    struct Case {
        Vector3 building;
        // The rows show limits of -18 to 18 in x and -26 to 10 in z. (30, -40) is held to (18,
        // -26), (17, -25) lies inside and is kept, and (-5, 12) is held in z alone, giving (-5,
        // 10).
        float x, z;  // where the camera ends
    } cases[] = {{{30, 0, -40}, 18, -26}, {{-30, 0, 20}, -18, 10}, {{17, 0, -25}, 17, -25}, {{-5, 0, 12}, -5, 10}};
    for (const auto& c : cases) {
        Rebuild();
        // Called directly rather than through a tap, so a building this far out need not be under
        // a screen point.
        detector->CenterBuildingOnScreen(Building("Far", c.building));
        FinishGlide();
        ExpectXZ(CameraAt(), c.x, c.z,
                 "building at " + std::to_string(c.building.x) + ", " + std::to_string(c.building.z));
        // A glide that ends at a limit, short of the building, still sends the event, and sends it
        // once.
        EXPECT_EQ(clicked.size(), 1u);
    }
}

TEST_F(SwipeDetectorTest, ABuildingAlreadyCentredTellsAtOnce) {
    test::LogCapture log;
    // An offset of 0.004 counts as centred, so there is no glide and the event is sent during the
    // tap. The offset is larger than the 0.001 tolerance of ExpectXZ, so a camera that did move
    // there would fail the check below.
    Tap(Building("Home", Vector3(0.004f, 0, 0)));
    EXPECT_EQ(clicked, std::vector<std::string>{"Home"});
    EXPECT_FALSE(detector->IsMovingToCenter());
    ExpectXZ(CameraAt(), 0, 0, "not moved");
    // The line that opens a glide must be missing, while the line for the click itself is still
    // logged.
    EXPECT_FALSE(log.Contains("开始平滑移动到建筑物"));
    EXPECT_TRUE(log.Contains("点击了建筑物: Home"));
    EXPECT_EQ(log.Count(LogLevel::Info, "Input.touchSupported, 禁用CameraFollow组件"), 1u) << "the press, once";
}

TEST_F(SwipeDetectorTest, TheGlideLogsTwoDecimalsAndMovesAtTheSetSpeed) {
    test::LogCapture log;
    GameObject* b = Building("B", Vector3(12.347f, 0, 0));
    detector->CenterBuildingOnScreen(b);
    // The goal keeps the camera's height, so the distance is the x offset alone: 12.347 is written
    // as 12.35, and 12.347 / 20 = 0.617 s as 0.62.
    EXPECT_EQ(log.Count(LogLevel::Info, "开始平滑移动到建筑物 B，距离: 12.35，预计时间: 0.62秒"), 1u);
    Frames(18, 1.0 / 60.0);  // 0.3 s at 20 units per second, the first step taken at the call
    // 19 steps of 1/60 s at 20 units per second make 6.33 of the 12.347 units, so the glide is
    // about halfway and no click may have been reported yet.
    EXPECT_NEAR(CameraAt().x, 20.0f * (19.0f / 60.0f), 1e-3f);
    EXPECT_TRUE(clicked.empty());
    FinishGlide();
    ExpectXZ(CameraAt(), 12.347f, 0, "centred");
    EXPECT_EQ(clicked, std::vector<std::string>{"B"});
    EXPECT_EQ(log.Count(LogLevel::Info, "相机已移动完成，建筑物 B 已居中显示"), 1u);
}

TEST_F(SwipeDetectorTest, ASecondClickRestartsTheGlideFromWhereTheCameraIs) {
    GameObject* a = Building("A", Vector3(10, 0, 0));
    GameObject* b = Building("B", Vector3(-10, 0, 5));
    Tap(a);
    // The first glide covers 10 units at 20 per second, about half a second, so ten frames leave
    // it on its way. The assertion below guards that premise.
    Frames(10);
    ASSERT_TRUE(detector->IsMovingToCenter());
    test::LogCapture log;
    // Injected by hand instead of with Tap, so that the camera's position can be read between
    // press and release. The screen point is worked out again for the release, since the camera
    // may have moved.
    Input::InjectTouch(0, TouchPhase::Began, OnScreen(b));
    Step();
    const Vector3 from = CameraAt();
    Input::InjectTouch(0, TouchPhase::Ended, OnScreen(b));
    Step();
    const float distance = engine::Distance(from, Vector3(-10, 20, 5));
    // The logged distance has to start from where the camera stood after the press, not from where
    // the first glide began.
    EXPECT_TRUE(log.Contains(engine::Format("距离: {0:F2}", distance))) << distance;
    FinishGlide();
    ExpectXZ(CameraAt(), -10, 5, "the second building");
    // The interrupted glide to A never reports its building.
    EXPECT_EQ(clicked, std::vector<std::string>{"B"});
}

TEST_F(SwipeDetectorTest, ABuildingDestroyedDuringTheGlideEndsItWithoutTheEvent) {
    GameObject* b = Building("Doomed", Vector3(10, 0, 0));
    Tap(b);
    Frames(5);
    test::LogCapture log;
    // Destroy takes effect in the following Step, so the resting position is read after it. The
    // 120 frames are far more than the rest of the glide would need, so any movement left would
    // show.
    engine::Destroy(b);
    Step();
    const Vector3 stopped = CameraAt();
    Frames(120);
    EXPECT_EQ(CameraAt(), stopped);
    EXPECT_FALSE(detector->IsMovingToCenter());
    EXPECT_TRUE(clicked.empty());
    EXPECT_EQ(log.Count(LogLevel::Warning, "building Doomed was destroyed"), 1u);
}

TEST_F(SwipeDetectorTest, NoGlideSpeedJumpsStraightToTheGoal) {
    // Zero and negative speeds both skip the glide, and the logged time is 0.00 instead of a
    // quotient. There is no FinishGlide here, because the camera must have arrived by the end of
    // the release frame.
    for (float speed : {0.0f, -5.0f}) {
        Rebuild();
        detector->centerMoveSpeed = speed;
        test::LogCapture log;
        Tap(Building("Shop", Vector3(-7, 0, 4)));
        ExpectXZ(CameraAt(), -7, 4, "speed " + std::to_string(speed));
        EXPECT_EQ(clicked, std::vector<std::string>{"Shop"});
        EXPECT_FALSE(detector->IsMovingToCenter());
        EXPECT_TRUE(log.Contains("预计时间: 0.00秒"));
    }
}

TEST_F(SwipeDetectorTest, LiftingOneFingerOfAPinchIsANewPress) {
    GameObject* b = Building("Tower", Vector3(5, 0, 5));
    const Vector2 at = OnScreen(b);
    test::LogCapture log;
    Input::InjectTouch(0, TouchPhase::Began, at);
    Step();
    EXPECT_FALSE(follow->enabled());
    // A second finger turns the drag into a pinch while the first stays where it was pressed.
    Input::InjectTouch(1, TouchPhase::Began, at + Vector2(200, 200));
    Step();
    EXPECT_TRUE(log.Contains("从单指拖动切换到双指缩放"));
    Frames(90);  // a long pinch: the first press is well over a second old
    Input::InjectTouch(1, TouchPhase::Ended, at + Vector2(300, 300));
    // The change back to one finger is checked after a second frame, not in the frame that reports
    // the lift.
    Step();
    Step();
    EXPECT_TRUE(log.Contains("从双指缩放切换到单指拖动"));
    // The first press is by now more than 90 frames old, about 1.5 s, and would be too long for a
    // tap. The click counts because the time started again when the pinch ended.
    Input::InjectTouch(0, TouchPhase::Ended, at);
    Step();
    FinishGlide();
    EXPECT_EQ(clicked, std::vector<std::string>{"Tower"}) << "the release is timed from the new press";
}

TEST_F(SwipeDetectorTest, APinchSwitchesTheFollowOffOnlyWithZoomOn) {
    for (bool zoom : {true, false}) {
        Rebuild();
        detector->enableCameraZoom = zoom;
        test::LogCapture log;
        // Both fingers go down before the same Step, so no frame sees a single finger, whose press
        // would switch the follow off by itself.
        Input::InjectTouch(0, TouchPhase::Began, Vector2(100, 100));
        Input::InjectTouch(1, TouchPhase::Began, Vector2(300, 300));
        Step();
        EXPECT_EQ(follow->enabled(), !zoom);
        EXPECT_EQ(log.Contains("禁用CameraFollow组件（缩放）"), zoom);
    }
}

TEST_F(SwipeDetectorTest, TheWheelSwitchesTheFollowOffAndShiftAloneIsLogged) {
    // The wheel and Shift are read on the path for devices without touch.
    Input::set_touchSupported(false);
    test::LogCapture log;
    Input::InjectKey(engine::KeyCode::LeftShift, true);
    Step();
    EXPECT_TRUE(follow->enabled());
    EXPECT_EQ(log.Count(LogLevel::Info, "按下Shift但滚轮无输入: LeftShift=True, RightShift=False, scroll=0"), 1u);
    // Shift was never released, so this scroll arrives with Shift held.
    Input::InjectScroll(Vector2(0, 1));
    Step();
    EXPECT_FALSE(follow->enabled());
    EXPECT_EQ(log.Count(LogLevel::Info, "禁用CameraFollow组件（滚轮缩放）"), 1u);
}

TEST_F(SwipeDetectorTest, MissingCameraOrFollowIsWarnedAtStart) {
    {
        // Built by hand because Rebuild would add the camera and the follow. The fixture's own
        // pointers are stale from here on, so the test uses local ones. The log capture is opened
        // before the detector starts, since the warnings come from its start.
        world.reset();
        world = std::make_unique<engine::World>(&clock);
        test::LogCapture log;
        auto* lone = Make("board")->AddComponent<SwipeDetector>();
        Step();
        EXPECT_EQ(log.Count(LogLevel::Warning, "SwipeDetector: 无法找到主相机"), 1u);
        // Without a camera the call gives a warning and sends no event.
        lone->CenterBuildingOnScreen(Building("X", Vector3(3, 0, 3)));
        EXPECT_TRUE(clicked.empty());
        EXPECT_EQ(log.Count(LogLevel::Warning, "no main camera"), 1u);
    }
    {
        world.reset();
        world = std::make_unique<engine::World>(&clock);
        test::LogCapture log;
        GameObject* cam = Make("MainCamera");
        cam->set_tag("MainCamera");
        // A camera without a follow beside it, which gives the second of the two warnings.
        cam->AddComponent<Camera>();
        Make("board")->AddComponent<SwipeDetector>();
        Step();
        EXPECT_EQ(log.Count(LogLevel::Warning, "SwipeDetector: 未找到CameraFollow或CameraFllowMgr组件"), 1u);
    }
}

}  // namespace
