/*
 * These tests check static screen state: valid values are kept, refused ones are logged and leave
 * the old value in place, and the safe area covers the full resolution until it is set explicitly.
 * The state outlives a single test, so the fixture resets it both before and after.
 */
#include <gtest/gtest.h>

#include <limits>

#include "engine/device/Screen.h"
#include "support/LogCapture.h"

using namespace kelm::engine;
using kelm::test::LogCapture;

namespace {

class ScreenTest : public ::testing::Test {
protected:
    void SetUp() override { Screen::Reset(); }
    void TearDown() override { Screen::Reset(); }
};

}  // namespace

TEST_F(ScreenTest, SafeAreaFollowsResolutionUntilSet) {
    EXPECT_EQ(Screen::safeArea(), (ScreenRect{0, 0, 750, 1334}));
    Screen::SetResolution(1334, 750);
    EXPECT_EQ(Screen::safeArea(), (ScreenRect{0, 0, 1334, 750}));

    Screen::SetSafeArea({44, 0, 1246, 729});
    Screen::SetResolution(2000, 1000);
    // An explicit safe area no longer follows the resolution, even though the screen is now 2000
    // by 1000. Reset drops it and the default size returns.
    EXPECT_EQ(Screen::safeArea(), (ScreenRect{44, 0, 1246, 729}));

    Screen::Reset();
    EXPECT_EQ(Screen::width(), 750);
    EXPECT_EQ(Screen::safeArea(), (ScreenRect{0, 0, 750, 1334}));
}

TEST_F(ScreenTest, BadValuesAreLoggedAndIgnored) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    LogCapture cap;
    Screen::SetResolution(0, 100);
    Screen::SetResolution(100, -1);
    Screen::SetDpi(-1);
    // NaN needs its own row because each ordered comparison with it is false, so a plain check for
    // negative values would let it through.
    Screen::SetDpi(nan);
    Screen::SetSafeArea({0, 0, -1, 10});
    Screen::SetSafeArea({nan, 0, 1, 1});
    Screen::set_orientation(static_cast<ScreenOrientation>(9));
    Screen::set_sleepTimeout(-3);
    // One error for each of the eight calls above, so no bad value is dropped silently or reported
    // twice.
    EXPECT_EQ(cap.Count(LogLevel::Error, "Screen."), 8u);

    EXPECT_EQ(Screen::width(), 750);
    EXPECT_EQ(Screen::height(), 1334);
    EXPECT_GT(Screen::dpi(), 0);
    EXPECT_EQ(Screen::safeArea(), (ScreenRect{0, 0, 750, 1334}));
    EXPECT_EQ(Screen::orientation(), ScreenOrientation::Portrait);
    EXPECT_EQ(Screen::sleepTimeout(), SleepTimeout::SystemSetting);

    // Valid values still take effect after the refused ones.
    Screen::set_sleepTimeout(SleepTimeout::NeverSleep);
    Screen::set_orientation(ScreenOrientation::LandscapeLeft);
    EXPECT_EQ(Screen::sleepTimeout(), SleepTimeout::NeverSleep);
    EXPECT_EQ(Screen::orientation(), ScreenOrientation::LandscapeLeft);
}
