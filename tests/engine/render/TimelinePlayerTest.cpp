// The timeline player: a graph while playing, its root's speed, and the end of a timeline.
#include <gtest/gtest.h>

#include <limits>

#include "engine/render/TimelinePlayer.h"
#include "support/LogCapture.h"
#include "support/WorldFixture.h"

namespace kelm::engine {
namespace {

class TimelinePlayerTest : public test::WorldTest {};

TEST_F(TimelinePlayerTest, TheRootSpeedScalesTimeAndNeedsAGraph) {
    auto* player = Make("cutscene")->AddComponent<TimelinePlayer>();
    // The object is active, so playOnAwake has already started a graph by the time AddComponent
    // returns.
    ASSERT_TRUE(player->graphValid()) << "plays on awake";
    EXPECT_EQ(player->GetRootSpeed(), 1.0);
    player->Advance(0.5);
    EXPECT_EQ(player->time(), 0.5);
    ASSERT_TRUE(player->SetRootSpeed(2.0));
    // At speed 2 this half second adds 1.0 to the 0.5 already played, which gives 1.5.
    player->Advance(0.5);
    EXPECT_EQ(player->time(), 1.5);

    // Three refused calls are counted: the NaN, the second argument of 1, and the call made after
    // Stop has taken the graph away.
    test::LogCapture cap;
    EXPECT_FALSE(player->SetRootSpeed(std::numeric_limits<double>::quiet_NaN()));
    EXPECT_FALSE(player->SetRootSpeed(1.0, 1));
    EXPECT_EQ(player->GetRootSpeed(), 2.0);
    player->Stop();
    EXPECT_FALSE(player->graphValid());
    EXPECT_EQ(player->rootPlayableCount(), 0);
    EXPECT_FALSE(player->SetRootSpeed(3.0));
    EXPECT_EQ(cap.Count(LogLevel::Warning, "TimelinePlayer on 'cutscene'"), 3u);
    player->Play();
    EXPECT_EQ(player->GetRootSpeed(), 1.0) << "a new graph starts at speed 1";
}

TEST_F(TimelinePlayerTest, TheEndLoopsOrStopsAndPauseHoldsTheTime) {
    auto* holder = Make("t");
    // Added while inactive, the players do not wake until SetActive(true), so duration, loop and
    // playOnAwake are set in time.
    holder->SetActive(false);
    auto* once = holder->AddComponent<TimelinePlayer>();
    auto* looped = holder->AddComponent<TimelinePlayer>();
    once->duration = looped->duration = 2.0;
    looped->loop = true;
    once->playOnAwake = false;
    holder->SetActive(true);
    EXPECT_FALSE(once->graphValid());
    once->Play();
    // Five half-second frames make 2.5 seconds against a duration of 2.0: one player stops and
    // reads 0, the looping one wraps to 0.5.
    Frames(5, 0.5);
    EXPECT_FALSE(once->graphValid()) << "stopped at its end";
    EXPECT_EQ(once->time(), 0.0);
    EXPECT_EQ(looped->time(), 0.5);
    looped->Pause();
    Frames(2, 0.5);
    EXPECT_EQ(looped->time(), 0.5);
    EXPECT_TRUE(looped->graphValid());
}

}  // namespace
}  // namespace kelm::engine
