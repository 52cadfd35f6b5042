// The timeline's speed from TimelineSpeedChanger, one frame after it changes.
#include <gtest/gtest.h>

#include "engine/render/TimelinePlayer.h"
#include "support/LogCapture.h"
#include "support/WorldFixture.h"
#include "world/TimelineSpeedChanger.h"

using namespace kelm;
using engine::LogLevel;
using engine::TimelinePlayer;
using world::TimelineSpeedChanger;

namespace {

class TimelineSpeedChangerTest : public test::WorldTest {
protected:
    // The player is added before the changer and so runs first in a frame. A new speed therefore
    // shows in the player's time one frame later, which the tests count on.
    TimelineSpeedChangerTest() {
        auto* go = Make("cutscene");
        player = go->AddComponent<TimelinePlayer>();
        changer = go->AddComponent<TimelineSpeedChanger>();
    }
    TimelinePlayer* player = nullptr;
    TimelineSpeedChanger* changer = nullptr;
};

TEST_F(TimelineSpeedChangerTest, SpeedZeroPausesFromTheNextFrameAndOneResumes) {
    ASSERT_EQ(changer->m_timeLine.Get(), player);
    // Steps of 0.25 are exact in binary, so the times can be compared for equality.
    Frames(2, 0.25);
    EXPECT_EQ(player->time(), 0.5);
    changer->speed = 0.0f;
    Step(0.25);  // the player ran before the changer saw the new speed
    EXPECT_EQ(player->GetRootSpeed(), 0.0);
    EXPECT_EQ(changer->currentSpeed, 0.0f);
    const double paused = player->time();
    Frames(3, 0.25);
    EXPECT_EQ(player->time(), paused);
    changer->speed = 1.0f;
    // The first of the three frames still runs at speed 0, which leaves two of 0.25 s, or 0.5.
    Frames(3, 0.25);
    EXPECT_EQ(player->time(), paused + 0.5);
}

TEST_F(TimelineSpeedChangerTest, ATimelineWithoutAGraphIsSkippedWithOneWarningUntilItPlays) {
    player->Stop();
    changer->speed = 2.0f;
    test::LogCapture cap;
    Frames(3, 0.25);
    EXPECT_EQ(cap.Count(LogLevel::Warning, "the timeline is not playing"), 1u);
    // The speed counts as applied only once the player has taken it. It stays at 1 while the
    // timeline is stopped, so the change to 2 is still waiting when Play is called.
    EXPECT_EQ(changer->currentSpeed, 1.0f);
    player->Play();
    Step(0.25);
    EXPECT_EQ(player->GetRootSpeed(), 2.0);
    EXPECT_EQ(changer->currentSpeed, 2.0f);

    auto* bare = Make("bare")->AddComponent<TimelineSpeedChanger>();
    bare->speed = 3.0f;
    Step(0.25);  // no player: nothing to do, nothing to say
    EXPECT_EQ(bare->currentSpeed, 1.0f);
    EXPECT_EQ(cap.Count(LogLevel::Warning), 1u);
}

}  // namespace
