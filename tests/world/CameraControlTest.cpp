/*
 * Runs the shake and stretch effects of CameraControl frame by frame and checks the camera's local
 * position and orthographic size after each step. An effect takes hold of the camera when it
 * starts and keeps it even after its movement has ended; further effects are refused until one of
 * the stop calls releases it. Tests that start several effects on one component therefore stop
 * between them. Times are counted in frames of a sixteenth of a second, so 16 frames are exactly
 * one second. The later tests cover turned and parented cameras, bad arguments, stops halfway
 * through and a camera that is absent or destroyed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "support/LogCapture.h"
#include "support/WorldFixture.h"
#include "world/CameraControl.h"

using namespace kelm;
using engine::Camera;
using engine::LogLevel;
using engine::Vector3;
using test::LogCapture;
using world::CameraControl;

namespace {

// A power of two, so elapsed times add up exactly and every phase ends on a frame.
constexpr double kDt = 1.0 / 16.0;

class CameraControlTest : public test::WorldTest {
protected:
    void SetUp() override {
        // The camera is orthographic with size 10, the value that the expected sizes below are
        // worked out from. The perspective case switches it over itself.
        go = Make("cam");
        go->transform()->set_localPosition(kStart);
        camera = go->AddComponent<Camera>();
        camera->set_orthographic(true);
        camera->set_orthographicSize(10.0f);
        control = go->AddComponent<CameraControl>();
        Step(kDt);  // the first frame, so the frame time is kDt when effects start
    }
    Vector3 Local() const { return go->transform()->localPosition(); }
    // A world point in front of the camera, off the centre of the view.
    Vector3 AnchorInView() const {
        const auto* t = go->transform();
        // With the camera unturned at (1, 2, -10) this gives (4, 4, 2). The sideways part matters:
        // a point on the view axis keeps its place during a zoom without the camera having to
        // move.
        return t->position() + t->forward() * 12.0f + t->right() * 3.0f + t->up() * 2.0f;
    }

    static constexpr Vector3 kStart{1.0f, 2.0f, -10.0f};
    engine::GameObject* go = nullptr;
    Camera* camera = nullptr;
    CameraControl* control = nullptr;
};

void ExpectVec(const Vector3& actual, const Vector3& expected, float tolerance, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

}  // namespace

TEST_F(CameraControlTest, ShakeStaysWithinItsMagnitudeThenHoldsTheOriginalPosition) {
    // A magnitude of 0.5 for one second, which is the 16 frames of the loop below.
    control->Shake(0.5f, 10.0f, 1.0f);
    ASSERT_TRUE(control->isAnimating());
    bool moved = false;
    for (int frame = 1; frame <= 16; ++frame) {
        Step(kDt);
        // The offset from the starting position. Shaking goes sideways and up or down only, so z
        // has to match exactly and not just within the magnitude.
        const Vector3 d = Local() - kStart;
        EXPECT_LE(std::fabs(d.x), 0.5f) << "frame " << frame;
        EXPECT_LE(std::fabs(d.y), 0.5f) << "frame " << frame;
        EXPECT_EQ(d.z, 0.0f) << "frame " << frame;
        // Without this, an effect that did nothing would pass all the limits above.
        moved = moved || d.x != 0.0f || d.y != 0.0f;
    }
    EXPECT_TRUE(moved);
    Frames(4, kDt);
    EXPECT_EQ(control->shakeOffset(), Vector3(0.0f));
    EXPECT_EQ(Local(), kStart);
    EXPECT_TRUE(control->isAnimating()) << "an effect that ends by itself keeps the camera";
}

// A second effect is refused during and after the first, until one of the stops frees it.
TEST_F(CameraControlTest, ASecondEffectIsRefusedUntilAStop) {
    const std::vector<std::pair<std::string, std::function<void(CameraControl&)>>> stops = {
        {"Stop", [](CameraControl& c) { c.Stop(); }},
        {"StopShake", [](CameraControl& c) { c.StopShake(); }},
        {"StopStretch", [](CameraControl& c) { c.StopStretch(); }},
    };
    for (const auto& [name, stop] : stops) {
        SCOPED_TRACE(name);
        control->Shake(0.5f, 10.0f, 1.0f);
        // Half a second in, the first shake is still running, so the next two calls are made while
        // the camera is held.
        Frames(8, kDt);
        control->Shake(0.5f, 10.0f, 1.0f);  // during: would run on to 1.5 s
        control->Stretch(0.5f, 2.0f, AnchorInView());
        // This brings the time to 20 frames, or 1.25 s: past the end of the first shake at 1 s but
        // before the 1.5 s at which an accepted second one would end. A restarted shake would
        // still be moving the camera here.
        Frames(12, kDt);
        EXPECT_EQ(Local(), kStart) << "the first shake ended at 1 s";
        EXPECT_EQ(camera->orthographicSize(), 10.0f);

        control->Shake(0.5f, 10.0f, 1.0f);  // after
        // The first shake is over but has not released the camera, so eight frames must pass
        // without any movement.
        for (int i = 0; i < 8; ++i) {
            Step(kDt);
            EXPECT_EQ(Local(), kStart);
        }
        stop(*control);
        EXPECT_FALSE(control->isAnimating());

        control->Shake(0.5f, 10.0f, 1.0f);
        bool moved = false;
        for (int i = 0; i < 8; ++i) {
            Step(kDt);
            moved = moved || Local() != kStart;
        }
        EXPECT_TRUE(moved) << "free again after " << name;
        control->Stop();
        // The next round compares with kStart again, so the position is put back whatever the stop
        // under test did with it.
        go->transform()->set_localPosition(kStart);
    }
}

// Size over the seconds since the call of Stretch(0.5, 2, anchor, hold) on size 10.
float StretchSize(double s, double hold) {
    // The duration of 2 s is split into one second down and one second back, with the hold in
    // between. For a hold of 0.5 the size falls from 10 to 5 by 1 s, stays until 1.5 s and is back
    // at 2.5 s; at 2 s it is 5 + 5 * 0.5 = 7.5.
    if (s <= 1.0) return static_cast<float>(10.0 - 5.0 * s);
    if (s <= 1.0 + hold) return 5.0f;
    if (s <= 2.0 + hold) return static_cast<float>(5.0 + 5.0 * (s - 1.0 - hold));
    return 10.0f;
}

TEST_F(CameraControlTest, StretchZoomsHoldsAndReturnsOnTime) {
    // A hold of 0 has to turn round at once at 1 s, with no frame spent waiting.
    for (double hold : {1.0, 0.5, 0.0}) {
        SCOPED_TRACE("hold " + std::to_string(hold));
        control->Stretch(0.5f, 2.0f, AnchorInView(), static_cast<float>(hold));
        ASSERT_TRUE(control->isAnimating());
        // The effect itself ends at 2 + hold seconds. The loop runs one second and four frames
        // longer, 68 frames for a hold of 1, to show that the size then stays at 10.
        const int frames = static_cast<int>((3.0 + hold) / kDt) + 4;
        for (int k = 1; k <= frames; ++k) {
            Step(kDt);
            EXPECT_NEAR(camera->orthographicSize(), StretchSize(k * kDt, hold), 1e-4f) << "at " << k * kDt << " s";
        }
        EXPECT_EQ(camera->orthographicSize(), 10.0f);
        EXPECT_EQ(control->stretchOffset(), Vector3(0.0f));
        EXPECT_EQ(Local(), kStart);
        EXPECT_TRUE(control->isAnimating());
        // The finished stretch still holds the camera, and the next round's call would be refused
        // without this.
        control->Stop();
    }
}

// The anchor keeps its place on the screen however the camera is turned and parented.
TEST_F(CameraControlTest, StretchKeepsTheWorldAnchorAtItsViewportPosition) {
    struct Case {
        std::string name;
        bool parented;
        Vector3 cameraEuler;
    };
    const std::vector<Case> cases = {
        {"looking along z", false, {0, 0, 0}},
        {"tilted down and turned", false, {35, 20, 0}},
        {"under a turned, scaled parent", true, {30, -15, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* obj = Make("cam " + c.name);
        if (c.parented) {
            auto* parent = Make("rig " + c.name);
            parent->transform()->set_position({5, 1, -3});
            parent->transform()->set_eulerAngles({0, 40, 10});
            parent->transform()->set_localScale({2, 2, 2});
            // Parented without keeping the world pose, and before the local values are set, so
            // those values are meant in the parent's space. With a scale of 2 and a turn, a shift
            // worked out in world units has to be converted before it is applied to the local
            // position; a world shift of 2 is a local one of length 1.
            obj->transform()->SetParent(parent->transform(), false);
        }
        obj->transform()->set_localPosition({0, 3, -5});
        obj->transform()->set_localEulerAngles(c.cameraEuler);
        auto* cam = obj->AddComponent<Camera>();
        cam->set_orthographic(true);
        cam->set_orthographicSize(10.0f);
        auto* ctl = obj->AddComponent<CameraControl>();
        const Vector3 local = obj->transform()->localPosition();
        const auto* t = obj->transform();
        const Vector3 anchor = t->position() + t->forward() * 12.0f + t->right() * 4.0f - t->up() * 3.0f;
        // Taken before the effect starts; it is the place on screen that every later frame is
        // compared with.
        const Vector3 viewport = cam->WorldToViewportPoint(anchor);
        ASSERT_GT(std::fabs(viewport.x - 0.5f), 0.1f) << "the anchor must be off the centre to show anything";

        ctl->Stretch(0.5f, 2.0f, anchor, 0.5f);
        bool shifted = false;
        // 60 frames are 3.75 s while the stretch ends at 2.5 s, so the return and the rest after
        // it are checked as well.
        for (int k = 1; k <= 60; ++k) {
            Step(kDt);
            const Vector3 now = cam->WorldToViewportPoint(anchor);
            EXPECT_NEAR(now.x, viewport.x, 1e-4f) << "at " << k * kDt << " s";
            EXPECT_NEAR(now.y, viewport.y, 1e-4f) << "at " << k * kDt << " s";
            // Only across the view: the distance along it stays.
            EXPECT_NEAR(now.z, viewport.z, 1e-3f) << "at " << k * kDt << " s";
            // The anchor is 4 to the right and 3 down, 5 units off the axis. At half the size the
            // camera has to move half of that, 2.5 world units, so a longest offset below 0.5
            // would mean that nothing was compensated.
            shifted = shifted || engine::Magnitude(ctl->stretchOffset()) > 0.5f;
        }
        EXPECT_TRUE(shifted);
        EXPECT_EQ(cam->orthographicSize(), 10.0f);
        EXPECT_EQ(ctl->stretchOffset(), Vector3(0.0f));
        ExpectVec(obj->transform()->localPosition(), local, 1e-6f, "back where it began");
    }
}

// A perspective camera has no use for the orthographic size, so the zoom is left out. The call
// still takes hold of the camera.
TEST_F(CameraControlTest, StretchOnAPerspectiveCameraOnlyHoldsThePosition) {
    camera->set_orthographic(false);
    control->Stretch(0.5f, 2.0f, AnchorInView(), 1.0f);
    EXPECT_TRUE(control->isAnimating());
    // Moved by hand after the start. Each following frame has to put the position back, which
    // shows that the effect writes it every time. The 20 frames, 1.25 s, lie within the 3 s of the
    // stretch.
    go->transform()->set_localPosition({7, 7, 7});
    for (int k = 0; k < 20; ++k) {
        Step(kDt);
        EXPECT_EQ(camera->orthographicSize(), 10.0f);
        EXPECT_EQ(control->stretchOffset(), Vector3(0.0f));
        EXPECT_EQ(Local(), kStart);
    }
}

TEST_F(CameraControlTest, StretchWithoutACameraRaisesAndLeavesTheComponentFree) {
    auto* bare = Make("no camera");
    auto* ctl = bare->AddComponent<CameraControl>();
    LogCapture cap;
    try {
        // The failure is reported twice, as one logged error and as an exception naming the
        // object. It has to happen before the component marks itself as busy, or the shake below
        // would be refused.
        ctl->Stretch(0.5f, 2.0f, Vector3(0.0f), 1.0f);
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("'no camera' has no Camera"), std::string::npos) << e.what();
    }
    EXPECT_EQ(cap.Count(LogLevel::Error, "has no Camera"), 1u);
    EXPECT_FALSE(ctl->isAnimating());
    ctl->Shake(0.5f, 10.0f, 1.0f);
    EXPECT_TRUE(ctl->isAnimating()) << "not locked by the failed call";
}

TEST_F(CameraControlTest, AMultiplierNotAbove0IsRefusedWithOneWarning) {
    LogCapture cap;
    // NaN fails every comparison, so a test for "m <= 0" alone would let it through, and infinity
    // is above 0 and has to be caught separately.
    for (float m : {0.0f, -2.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        // Four values with two calls each make eight refusals, but the log gets one warning in
        // all. A refused call must not take hold of the camera either.
        for (int call = 0; call < 2; ++call) control->Stretch(m, 2.0f, AnchorInView(), 1.0f);
        Step(kDt);
        EXPECT_EQ(camera->orthographicSize(), 10.0f) << m;
        EXPECT_FALSE(control->isAnimating()) << m;
        EXPECT_EQ(Local(), kStart) << m;
    }
    EXPECT_EQ(cap.Count(LogLevel::Warning, "scale multiplier"), 1u);
    EXPECT_EQ(cap.Count(LogLevel::Warning, "Camera 'cam'"), 0u) << "the camera never saw a bad size";

    // The refusals leave nothing behind; a valid multiplier works on the same component.
    control->Stretch(0.5f, 2.0f, AnchorInView(), 1.0f);
    EXPECT_TRUE(control->isAnimating());
}

// The two stops undo opposite halves of a stretch: Stop puts the position back and keeps the
// current size, StopStretch restores the size and leaves the camera where it is.
TEST_F(CameraControlTest, StopsMidStretch) {
    struct Case {
        std::string name;
        std::function<void(CameraControl&)> stop;
        bool sizeRestored;
        bool positionRestored;
    };
    const std::vector<Case> cases = {
        {"Stop", [](CameraControl& c) { c.Stop(); }, false, true},
        {"StopStretch", [](CameraControl& c) { c.StopStretch(); }, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        control->Stretch(0.5f, 2.0f, AnchorInView(), 1.0f);
        // Half a second into the first phase the size is 10 - 5 * 0.5 = 7.5, the value Stop is
        // expected to leave.
        Frames(8, kDt);
        const Vector3 held = Local();
        ASSERT_NE(held, kStart);
        c.stop(*control);
        EXPECT_FALSE(control->isAnimating());
        EXPECT_EQ(control->stretchOffset(), Vector3(0.0f));
        // Another 2.5 s takes the time to the 3 s at which the stretch would have finished. If it
        // were still running, the size would be back at 10 after Stop and the position back at
        // kStart after StopStretch.
        Frames(40, kDt);
        EXPECT_EQ(camera->orthographicSize(), c.sizeRestored ? 10.0f : 7.5f) << "the routine stopped";
        EXPECT_EQ(Local(), c.positionRestored ? kStart : held);
        // Each stop leaves one of the two values changed, so both are reset for the next round.
        camera->set_orthographicSize(10.0f);
        go->transform()->set_localPosition(kStart);
    }
}

TEST_F(CameraControlTest, StopStretchAfterOnlyAShakeLeavesTheSizeAlone) {
    // Differs from the 10 set in SetUp. No stretch has saved a size here, so StopStretch has
    // nothing to restore and must not write an old or unset value; it still ends the shake without
    // logging anything.
    camera->set_orthographicSize(6.0f);
    LogCapture cap;
    control->Shake(0.5f, 10.0f, 1.0f);
    Frames(4, kDt);
    control->StopStretch();
    EXPECT_EQ(camera->orthographicSize(), 6.0f);
    EXPECT_TRUE(cap.Lines().empty());
}

TEST_F(CameraControlTest, ACameraDestroyedDuringAStretchEndsIt) {
    control->Stretch(0.5f, 2.0f, AnchorInView(), 1.0f);
    Frames(4, kDt);
    LogCapture cap;
    // The camera component goes while its object and CameraControl remain, so the running stretch
    // finds it gone on the next frame.
    engine::DestroyImmediate(camera);
    // Two frames, but one warning: the stretch ends on noticing the loss and does not report it
    // again. It still clears its offset and puts the position back.
    Frames(2, kDt);
    EXPECT_EQ(cap.Count(LogLevel::Warning, "the camera was destroyed during a stretch"), 1u);
    EXPECT_EQ(control->stretchOffset(), Vector3(0.0f));
    EXPECT_EQ(Local(), kStart);
    control->StopStretch();  // no camera to restore: nothing more happens
    EXPECT_FALSE(control->isAnimating());
}
