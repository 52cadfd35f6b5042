// Position animations: a run along the curve, its end or loop, and stopping back at the
// start. Loading by path is in AnimationBridgesContentTest.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Transform.h"
#include "support/LogCapture.h"
#include "support/WorldFixture.h"
#include "world/PositionAnimAsset.h"
#include "world/PositionAnimController.h"

using namespace kelm;
using engine::LogLevel;
using engine::Vector3;
using world::PositionAnimAsset;
using world::PositionAnimController;

namespace {

// Gives each test an object at kStart with a controller and an asset that moves it 8 units along
// x. Duration and looping are left for the tests to choose.
class PositionAnimControllerTest : public test::WorldTest {
protected:
    PositionAnimControllerTest() {
        asset->offset = {8, 0, 0};
        // The curve's value equals its time from 0 to 1, so x is simply 1 + 8 times the finished
        // share of the run.
        asset->animationCurve.SetKeys({{0, 0, 1, 1}, {1, 1, 1, 1}});  // a straight line
        go = Make("boat");
        go->transform()->set_localPosition(kStart);
        controller = go->AddComponent<PositionAnimController>();
        // The controller only refers to the asset. The fixture owns it, which lets a test destroy
        // it during a run.
        controller->posAnimAsset = engine::Ref<PositionAnimAsset>(asset.get());
    }
    float X() const { return go->transform()->localPosition().x; }

    static constexpr Vector3 kStart{1, 2, 3};
    std::unique_ptr<PositionAnimAsset> asset = std::make_unique<PositionAnimAsset>("drift");
    engine::GameObject* go = nullptr;
    PositionAnimController* controller = nullptr;
};

TEST_F(PositionAnimControllerTest, ARunOfDurationTwoAtSpeedTwoTakesOneSecondThenPutsTheObjectBack) {
    asset->duration = 2.0f;
    controller->ResetSpeed(2.0f);
    controller->StartAnim();
    ASSERT_TRUE(controller->isRunning);
    // A frame of 0.25 s at speed 2 advances the run by 0.5 of 2, a quarter of the curve.
    Frames(1, 0.25);
    EXPECT_FLOAT_EQ(X(), 1 + 8 * 0.25f);
    // Reaching the full duration does not end the run yet: this frame still shows the end of the
    // curve, and the next one puts the object back.
    Frames(3, 0.25);
    EXPECT_FLOAT_EQ(controller->runningDuration, 2.0f);
    EXPECT_FLOAT_EQ(X(), 9.0f) << "at the end of the curve";
    Frames(1, 0.25);
    EXPECT_FALSE(controller->isRunning);
    EXPECT_EQ(go->transform()->localPosition(), kStart);
    EXPECT_EQ(controller->runningDuration, 2.0f);
}

TEST_F(PositionAnimControllerTest, ALoopSubtractsItsDurationOncePerFrameHoweverLongTheFrame) {
    asset->duration = 1.0f;
    asset->isLoop = true;
    controller->StartAnim();
    // The frame brings the run to 2.5, and one subtraction of 1 leaves 1.5. Full wrapping would
    // give 0.5 and x = 5.
    Frames(1, 2.5);
    EXPECT_FLOAT_EQ(controller->runningDuration, 1.5f);
    EXPECT_TRUE(controller->isRunning);
    EXPECT_FLOAT_EQ(X(), 9.0f) << "past the curve's last key: its end value";
}

TEST_F(PositionAnimControllerTest, StartingAgainOrDisablingPutsTheObjectBackFirst) {
    asset->duration = 4.0f;
    controller->StartAnim();
    Frames(2, 0.5);
    EXPECT_GT(X(), kStart.x);
    controller->StartAnim();  // restarts from where it began, not from where it is
    // Holds only if the object is put back before the start position is read; otherwise each
    // restart would drift along the offset.
    EXPECT_EQ(controller->beginPosition, kStart);
    EXPECT_EQ(controller->runningDuration, 0.0f);
    // Moves the object off its start again, so that disabling has something to undo.
    Frames(1, 0.5);
    controller->set_enabled(false);
    EXPECT_FALSE(controller->isRunning);
    EXPECT_EQ(go->transform()->localPosition(), kStart);
}

TEST_F(PositionAnimControllerTest, WithoutAnAssetOrAPositiveDurationNothingRuns) {
    controller->posAnimAsset.Reset();
    controller->StartAnim();
    EXPECT_FALSE(controller->isRunning);

    controller->posAnimAsset = engine::Ref<PositionAnimAsset>(asset.get());
    // Begins after the start without an asset, so the count covers only the two durations.
    test::LogCapture cap;
    for (float duration : {0.0f, -1.0f}) {
        asset->duration = duration;
        controller->StartAnim();
        EXPECT_FALSE(controller->isRunning) << duration;
    }
    EXPECT_EQ(cap.Count(LogLevel::Warning, "it does not run"), 2u);

    // Changed to no length while running: the next frame ends the run without dividing by it.
    asset->duration = 1.0f;
    controller->StartAnim();
    Frames(1, 0.25);
    asset->duration = 0.0f;
    Frames(1, 0.25);
    EXPECT_FALSE(controller->isRunning);
    EXPECT_EQ(go->transform()->localPosition(), kStart);

    // The asset gone (its bundle unloaded) ends the run too.
    asset->duration = 1.0f;
    controller->StartAnim();
    Frames(1, 0.25);
    // The start position is kept in the controller, so the object can be put back without the
    // asset.
    asset.reset();
    Frames(1, 0.25);
    EXPECT_FALSE(controller->isRunning);
    EXPECT_EQ(go->transform()->localPosition(), kStart);
}

}  // namespace
