/*
 * Checks two services of UiUtils: the safe-area offset and height for the current device, and the
 * in-memory log console. The safe-area figures are computed once from platform, screen, system and
 * model, then served from storage, so the Device helper sets those inputs and resets UiUtils
 * before a test reads a result. The console receives log messages only after StartLogConsole,
 * keeps the newest first and drops the oldest beyond its limit.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <list>
#include <optional>
#include <string>
#include <thread>

#include "engine/device/Application.h"
#include "engine/device/Screen.h"
#include "engine/device/SystemInfo.h"
#include "engine/log/Log.h"
#include "engine/ui/UIContentScaler.h"
#include "support/LogCapture.h"
#include "ui/UiUtils.h"

using kelm::engine::Application;
using kelm::engine::LogLevel;
using kelm::engine::RuntimePlatform;
using kelm::engine::Screen;
using kelm::engine::ScreenRect;
using kelm::engine::SystemInfo;
using kelm::engine::ui::UIContentScaler;
using kelm::test::LogCapture;
using kelm::ui::UiUtils;

namespace {

// Screen, device and UI scaling are process-wide: each test sets its device and starts
// with the safe area uncomputed.
class UiUtilsTest : public ::testing::Test {
protected:
    // Puts back what Device changed, so that suites running later in the same process see the
    // original platform and default device values.
    ~UiUtilsTest() override {
        Screen::Reset();
        SystemInfo::Reset();
        UIContentScaler::inst().Reset();
        Application::SetPlatform(oldPlatform_);
        UiUtils::ResetForTests();
    }

    // A device with the given screen; the safe area is the whole screen unless given.
    void Device(RuntimePlatform platform, int w, int h, const std::string& os, const std::string& model,
                std::optional<ScreenRect> safeArea = std::nullopt) {
        Application::SetPlatform(platform);
        // Without this reset, a safe area set by the previous case would remain when the next one
        // gives none.
        Screen::Reset();
        Screen::SetResolution(w, h);
        if (safeArea) Screen::SetSafeArea(*safeArea);
        SystemInfo::Values().operatingSystem = os;
        SystemInfo::Values().deviceModel = model;
        // Comes last, so that the next read computes from the values set above and not from an
        // earlier case.
        UiUtils::ResetForTests();
    }

    // Read when the fixture is constructed, before a test can call Device, so it holds the
    // platform to restore.
    RuntimePlatform oldPlatform_ = Application::platform();
    LogCapture cap;
};

// The API level in this text decides whether the device table is used: the cases below reach it
// with 26 and 27, but not with 28.
constexpr const char* kApi26 = "Android OS 8.0.0 / API-26 (OPR1)";
constexpr const char* kApi27 = "Android OS 8.1.0 / API-27 (OPM1)";
constexpr const char* kApi28 = "Android OS 9 / API-28 (PKQ1)";
constexpr const char* kIos = "iOS 16.1";

struct SafeAreaCase {
    const char* what;
    RuntimePlatform platform;
    int w, h;
    const char* os;
    const char* model;
    std::optional<ScreenRect> safeArea;  // screen pixels; the whole screen when absent
    float a;                             // offset in pixels; one UI unit per pixel here
};

TEST_F(UiUtilsTest, OffsetFollowsThePlatformTheDeviceTableAndTheIPhoneRules) {
    const auto A = RuntimePlatform::Android;
    const auto I = RuntimePlatform::IPhonePlayer;
    // For iPhone14,5 the insets are 141 at the top and 2532 - 2289 - 141 = 102 at the bottom, and
    // the top one is kept. For iPhone15,2 they are 162 and 102, and the result is half their sum,
    // 132. An unreadable model number also gives the half, while empty or missing parts keep 162.
    const SafeAreaCase cases[] = {
        {"listed phone on API 27 reporting no inset", A, 1080, 2280, kApi27, "OPPO PBAM00", std::nullopt, 52},
        {"the same phone on API 28 never uses the table", A, 1080, 2280, kApi28, "OPPO PBAM00", std::nullopt, 0},
        {"table order decides: MI 8 SE matches MI 8 first", A, 1080, 2248, kApi26, "Xiaomi MI 8 SE", std::nullopt, 89},
        {"a model not in the table keeps the platform's", A, 1080, 2248, kApi27, "Pixel 2", std::nullopt, 0},
        {"the table is for full-height reports only", A, 1080, 2280, kApi27, "OPPO PBAM00",
         ScreenRect{0, 0, 1080, 2280 - 30}, 30},
        {"inset at the other edge", A, 1080, 2280, kApi28, "Pixel 3", ScreenRect{0, 0, 1080, 2280 - 90}, 90},
        {"inset at the top", A, 1080, 2280, kApi28, "Pixel 3", ScreenRect{0, 70, 1080, 2280 - 70}, 70},
        {"negative offset gives 0", A, 1080, 2280, kApi28, "Pixel 3", ScreenRect{0, -20, 1080, 2280 + 40}, -20},
        {"iPhone model 14 keeps the top inset", I, 1170, 2532, kIos, "iPhone14,5", ScreenRect{0, 141, 1170, 2532 - 243},
         141},
        {"iPhone model 15 takes half the inset", I, 1179, 2556, kIos, "iPhone15,2",
         ScreenRect{0, 162, 1179, 2556 - 264}, 132},
        {"iPhone model that overflows is not a number", I, 1179, 2556, kIos, "iPhone99999999999,2",
         ScreenRect{0, 162, 1179, 2556 - 264}, 132},
        {"iPhone model with letters is not a number", I, 1179, 2556, kIos, "iPhoneX,2",
         ScreenRect{0, 162, 1179, 2556 - 264}, 132},
        {"iPhone model with empty parts reads as 0,0", I, 1179, 2556, kIos, "iPhone,",
         ScreenRect{0, 162, 1179, 2556 - 264}, 162},
        {"iPhone model with one part keeps the inset", I, 1179, 2556, kIos, "iPhone15",
         ScreenRect{0, 162, 1179, 2556 - 264}, 162},
        {"a wide iPhone screen gets 0", I, 1536, 2048, kIos, "iPhone15,2", ScreenRect{0, 40, 1536, 2048 - 80}, 0},
        {"the iPhone rules apply on iPhone only", A, 1179, 2556, kApi28, "iPhone15,2",
         ScreenRect{0, 162, 1179, 2556 - 264}, 162},
    };
    for (const SafeAreaCase& c : cases) {
        SCOPED_TRACE(c.what);
        Device(c.platform, c.w, c.h, c.os, c.model, c.safeArea);
        // The offset is clamped at 0; the height keeps the raw offset.
        EXPECT_EQ(UiUtils::GetSafeAreaY(), std::max(c.a, 0.0f));
        // The offset is taken off at both ends: 52 on a screen of 2280 leaves 2176. With the raw
        // offset -20 the height grows to 2320 although the served offset is 0.
        EXPECT_EQ(UiUtils::GetSafeAreaHeight(), static_cast<float>(c.h) - 2 * c.a);
    }
}

TEST_F(UiUtilsTest, OffsetIsInUiUnitsRoundedDown) {
    // Two pixels per UI unit: 87.4 pixels are 43.7 units, served as 43; the height is not rounded.
    Device(RuntimePlatform::Android, 1500, 3000, kApi28, "Pixel 3", ScreenRect{0, 87.4f, 1500, 3000 - 87.4f});
    UIContentScaler::inst().screenMatchMode = UIContentScaler::ScreenMatchMode::MatchHeight;
    // Both directions agree on two pixels per unit, 1500 / 750 and 3000 / 1500.
    UIContentScaler::inst().SetDesignResolution(750, 1500);
    // The height is read first, so this call does the computing: 0.5 * (3000 - 174.8) = 1412.6.
    // The offset on the next line comes from the same computation, but rounded down.
    EXPECT_EQ(UiUtils::GetSafeAreaHeight(), 0.5f * (3000 - 2 * 87.4f));
    EXPECT_EQ(UiUtils::GetSafeAreaY(), 43);
}

TEST_F(UiUtilsTest, ComputedOnceWithOneLogLine) {
    Device(RuntimePlatform::Android, 1080, 2280, kApi27, "OPPO PBAM00");
    EXPECT_EQ(UiUtils::GetSafeAreaY(), 52);
    // The line shows the reported area, still the full 1080 by 2280, next to the offset 52 taken
    // from the table. The text is matched exactly: there is no separator between the y value and
    // the width.
    EXPECT_EQ(cap.Count(LogLevel::Info, "原生安全区域:0,01080,2280  计算后高：52, 缩放比例：1"), 1u);

    // A later screen change is not seen, and nothing is logged again.
    Screen::SetSafeArea(ScreenRect{0, 0, 1080, 2000});
    Screen::SetResolution(1080, 2400);
    EXPECT_EQ(UiUtils::GetSafeAreaY(), 52);
    // Still based on the first screen height of 2280, with 52 taken off at each end, and not on
    // the 2400 set since.
    EXPECT_EQ(UiUtils::GetSafeAreaHeight(), 2280 - 104);
    EXPECT_EQ(cap.Count(LogLevel::Info, "原生安全区域"), 1u);
}

TEST_F(UiUtilsTest, DeviceTableUsesTheScreenSizeAtFirstUse) {
    Device(RuntimePlatform::Android, 1080, 2246, kApi27, "MI 8");
    // The table is built on first use from the current resolution, and Device has just reset it.
    // The height 2246 therefore shows up in the last entry, as 2246 - 52.
    const UiUtils::DeviceTable& table = UiUtils::mobileMap();
    ASSERT_EQ(table.size(), 6u);
    EXPECT_EQ(table[0].first, "MI 8");
    // MI 8 stands before MI 8 SE, and the search takes the first match. The offset case for the MI
    // 8 SE above depends on this order.
    EXPECT_EQ(table[1].first, "MI 8 SE");
    EXPECT_EQ(table[5].second, (ScreenRect{0, 52, 1080, 2246 - 52}));
}

TEST_F(UiUtilsTest, ConsoleKeepsTheNewestMessagesFirst) {
    UiUtils::StartLogConsole();
    // 150 messages go in and 50 to 149 remain, so the limit is 100 and the first 50 have been
    // dropped from the back.
    for (int i = 0; i < 150; ++i) kelm::engine::Log::Info("message " + std::to_string(i));
    // This refers to the live list, so messages logged later in the test show up in it.
    const std::list<std::string>& console = UiUtils::GetConsole();
    ASSERT_EQ(console.size(), static_cast<size_t>(UiUtils::logMaxCount));
    EXPECT_EQ(console.front(), "message 149");
    EXPECT_EQ(console.back(), "message 50");

    // A second subscription enters every message twice.
    UiUtils::StartLogConsole();
    kelm::engine::Log::Warning("twice");
    // The iterator is taken after the warning was logged, so it starts at the newest entry. Both
    // copies come before message 149.
    auto it = console.begin();
    EXPECT_EQ(*it++, "twice");
    EXPECT_EQ(*it++, "twice");
    EXPECT_EQ(*it, "message 149");
}

TEST_F(UiUtilsTest, ConsoleTakesOtherThreadsMessagesOnTheMainThread) {
    UiUtils::StartLogConsole();
    // Joining first makes sure that the message has been logged before the console is checked.
    std::thread([] { kelm::engine::Log::Error("from the socket thread"); }).join();
    EXPECT_TRUE(UiUtils::GetConsole().empty());
    kelm::engine::Log::Info("on the main thread");
    // The waiting message is entered before the one that triggers the transfer, so with the newest
    // at the front it comes second.
    EXPECT_EQ(UiUtils::GetConsole(), (std::list<std::string>{"on the main thread", "from the socket thread"}));
}

}  // namespace
