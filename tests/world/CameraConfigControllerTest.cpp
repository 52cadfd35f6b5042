/*
 * Checks how a camera object takes its pose from two presets, either by applying one or by
 * blending between them. The fixture owns a "before" and a "current" preset and builds controllers
 * that start from a third pose, unlike either of them, so a part that was left alone can be told
 * from one that was written. Presets, blends and live objects are all turned into a Pose and
 * compared by one helper. The tests cover the blend and its limits, the switch for each part,
 * presets that are absent or destroyed, and an object without a camera.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "support/WorldFixture.h"
#include "world/CameraConfigAsset.h"
#include "world/CameraConfigController.h"

using namespace kelm;
using engine::Camera;
using engine::Quaternion;
using engine::Vector3;
using world::CameraConfigAsset;
using world::CameraConfigController;

namespace {

// Rotation is given in Euler degrees, as the asset stores it. The caller owns the preset and has
// to keep it alive as long as a controller should see it.
std::unique_ptr<CameraConfigAsset> Preset(const std::string& name, Vector3 position, Vector3 rotation, Vector3 scale,
                                          float fov) {
    auto p = std::make_unique<CameraConfigAsset>(name);
    p->position = position;
    p->rotation = rotation;
    p->scale = scale;
    p->fieldOfView = fov;
    return p;
}

// What a preset or a blend leaves on the object.
struct Pose {
    Vector3 position;
    Quaternion rotation;
    Vector3 scale;
    float fov;
};

class CameraConfigControllerTest : public test::WorldTest {
protected:
    void SetUp() override {
        // The presets have to exist before the controller is made, because MakeController hands
        // their raw pointers over. Both are tilted by 30 degrees and differ by a quarter turn
        // about y, which keeps the halfway rotation easy to state.
        before = Preset("before", {0, 10, -20}, {30, 0, 0}, {1, 1, 1}, 40);
        current = Preset("current", {10, 20, -30}, {30, 90, 0}, {2, 2, 2}, 80);
        controller = MakeController("cam");
    }
    CameraConfigController* MakeController(const std::string& name) {
        auto* go = Make(name);
        go->transform()->set_localPosition(kUntouched.position);
        go->transform()->set_localRotation(kUntouched.rotation);
        go->transform()->set_localScale(kUntouched.scale);
        // The camera goes on before the controller. Nothing here assigns mainCamera; the
        // controller finds it by itself, and PoseOf reads the field of view through it.
        go->AddComponent<Camera>()->set_fieldOfView(kUntouched.fov);
        auto* c = go->AddComponent<CameraConfigController>();
        c->SetBeforeConfig(before.get());
        c->SetCurrentConfig(current.get());
        return c;
    }
    // Needs a controller with a camera, as mainCamera is used unchecked. The test without a camera
    // reads the transform directly for that reason.
    static Pose PoseOf(const CameraConfigController& c) {
        const auto* t = c.transform();
        return {t->localPosition(), t->localRotation(), t->localScale(), c.mainCamera->fieldOfView()};
    }
    static void ExpectPose(const Pose& actual, const Pose& expected) {
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(actual.position[i], expected.position[i], 1e-4f) << "position " << i;
            EXPECT_NEAR(actual.scale[i], expected.scale[i], 1e-5f) << "scale " << i;
        }
        // Rotations are compared by the angle between them, so small differences in single
        // quaternion components do not matter.
        EXPECT_LT(engine::Angle(actual.rotation, expected.rotation), 0.01f);
        EXPECT_NEAR(actual.fov, expected.fov, 1e-4f);
    }
    // Converts the preset's Euler angles to a quaternion, so that an asset and a live object can
    // be compared in the same form.
    static Pose PoseOf(const CameraConfigAsset& p) {
        return {p.position, engine::Euler(p.rotation), p.scale, p.fieldOfView};
    }

    // Each part differs from both presets and from their midpoint. The field of view, for example,
    // is 25 here against 40, 80 and 60.
    inline static const Pose kUntouched{{-1, -2, -3}, engine::Euler(0, 0, 45), {3, 3, 3}, 25};
    std::unique_ptr<CameraConfigAsset> before, current;
    CameraConfigController* controller = nullptr;
};

}  // namespace

TEST_F(CameraConfigControllerTest, CameraUpdateBlendsFromBeforeToCurrent) {
    // The midpoint of the two presets, part by part: position x is (0 + 10) / 2 = 5, scale (1 + 2)
    // / 2 = 1.5, field of view (40 + 80) / 2 = 60. The rotation keeps the common tilt of 30 and
    // makes half of the 90 degree turn.
    const Pose mid{{5, 15, -25}, engine::Euler(30, 45, 0), {1.5f, 1.5f, 1.5f}, 60};
    struct Case {
        float rate;
        Pose expected;
    };
    // Rates outside 0 to 1 are clamped: -1 gives the before preset and 2 the current one, with no
    // overshoot.
    const std::vector<Case> cases = {
        {-1.0f, PoseOf(*before)}, {0.0f, PoseOf(*before)},  {0.5f, mid},
        {1.0f, PoseOf(*current)}, {2.0f, PoseOf(*current)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("rate " + std::to_string(c.rate));
        // One controller serves all cases in turn. This works because a blend is worked out from
        // the two presets and not from the pose the last case left behind.
        controller->CameraUpdate(c.rate);
        ExpectPose(PoseOf(*controller), c.expected);
    }

    // The top of the range is exactly applying the current preset.
    auto* applied = MakeController("applied");
    applied->ApplyConfig(current.get());
    controller->CameraUpdate(2.0f);
    ExpectPose(PoseOf(*controller), PoseOf(*applied));
}

// Each switch guards one part, in ApplyConfig and in CameraUpdate alike.
TEST_F(CameraConfigControllerTest, SwitchesLeaveTheirPartAlone) {
    struct Case {
        std::string name;
        // A pointer to the bool member, so that one loop can turn on a different switch in each
        // case.
        bool CameraConfigController::*on;
        std::function<void(Pose&, const Pose&)> take;  // the part the switch lets through
    };
    const std::vector<Case> cases = {
        {"applyPosition", &CameraConfigController::applyPosition,
         [](Pose& p, const Pose& s) { p.position = s.position; }},
        {"applyRotation", &CameraConfigController::applyRotation,
         [](Pose& p, const Pose& s) { p.rotation = s.rotation; }},
        {"applyScale", &CameraConfigController::applyScale, [](Pose& p, const Pose& s) { p.scale = s.scale; }},
        {"applyFOV", &CameraConfigController::applyFOV, [](Pose& p, const Pose& s) { p.fov = s.fov; }},
    };
    const Pose halfway{{5, 15, -25}, engine::Euler(30, 45, 0), {1.5f, 1.5f, 1.5f}, 60};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (bool blend : {false, true}) {
            auto* only = MakeController(c.name + (blend ? " blend" : " apply"));
            // With all four off and then one on, each part but the chosen one has to keep its
            // starting value. The expected pose is therefore kUntouched with a single part
            // replaced by take.
            only->applyPosition = only->applyRotation = only->applyScale = only->applyFOV = false;
            only->*c.on = true;
            Pose expected = kUntouched;
            if (blend) {
                // At 0.5 the result differs from both presets, so a blend that merely applied one
                // of them would fail here.
                only->CameraUpdate(0.5f);
                c.take(expected, halfway);
            } else {
                only->ApplyConfig(current.get());
                c.take(expected, PoseOf(*current));
            }
            ExpectPose(PoseOf(*only), expected);
        }
    }
}

TEST_F(CameraConfigControllerTest, MissingPresetsChangeNothing) {
    struct Case {
        std::string name;
        std::function<void(CameraConfigController&)> act;
    };
    const std::vector<Case> cases = {
        {"ApplyConfig(null)", [](CameraConfigController& c) { c.ApplyConfig(nullptr); }},
        {"CameraUpdate without before",
         [](CameraConfigController& c) {
             // The current preset is still set, yet the blend must do nothing at all; it may not
             // fall back to the one preset it has.
             c.SetBeforeConfig(nullptr);
             c.CameraUpdate(0.5f);
         }},
        {"ResetToCurrentConfig without current",
         [](CameraConfigController& c) {
             c.SetCurrentConfig(nullptr);
             c.ResetToCurrentConfig();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh controller for each case, because the actions clear its presets and would affect
        // the next one.
        auto* ctl = MakeController(c.name);
        c.act(*ctl);
        ExpectPose(PoseOf(*ctl), kUntouched);
    }

    // A preset destroyed under the controller reads as none.
    auto* ctl = MakeController("destroyed");
    // The controller was given the preset while it was alive and is not told of its end. It reads
    // the pointer back as null, and both calls below leave the pose alone. CameraUpdate is given
    // 1, where only the destroyed preset would count.
    current.reset();
    EXPECT_EQ(ctl->GetCurrentConfig(), nullptr);
    ctl->ApplyCurrentConfig();
    ctl->CameraUpdate(1.0f);
    ExpectPose(PoseOf(*ctl), kUntouched);
}

TEST_F(CameraConfigControllerTest, WithoutACameraTheFieldOfViewIsSkipped) {
    auto* go = Make("no camera");
    auto* ctl = go->AddComponent<CameraConfigController>();
    EXPECT_EQ(ctl->mainCamera.Get(), nullptr);
    ctl->SetBeforeConfig(before.get());
    ctl->SetCurrentConfig(current.get());
    // Neither call may fail over the missing camera. The first moves the object to (10, 20, -30),
    // the second on to the midpoint, so the final position shows that the blend ran. These halves
    // are exact in float, hence the exact comparison.
    ctl->ApplyCurrentConfig();
    ctl->CameraUpdate(0.5f);
    EXPECT_EQ(go->transform()->localPosition(), Vector3(5, 15, -25));
}
