#include <gtest/gtest.h>

#include "boot/CoreMain.h"
#include "support/WorldFixture.h"

using kelm::boot::CoreMain;

namespace {

TEST(CoreMainTime, IsZeroWithoutAWorld) {
    ASSERT_EQ(kelm::engine::World::CurrentOrNull(), nullptr);
    EXPECT_EQ(CoreMain::MainTime(), 0.0f);
}

class CoreMainTimeTest : public kelm::test::WorldTest {};

// Real time: sampled at the read, not at the frame, and blind to the time scale.
TEST_F(CoreMainTimeTest, FollowsRealTimeSinceStartup) {
    world->time().set_timeScale(0.0f);
    Step(0.5);
    EXPECT_FLOAT_EQ(CoreMain::MainTime(), 0.5f);
    clock.Advance(0.25);
    EXPECT_FLOAT_EQ(CoreMain::MainTime(), 0.75f);
}

}  // namespace
