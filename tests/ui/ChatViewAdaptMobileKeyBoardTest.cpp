#include <gtest/gtest.h>

#include <memory>

#include "engine/device/Application.h"
#include "engine/device/Screen.h"
#include "engine/device/TouchScreenKeyboard.h"
#include "support/LogCapture.h"
#include "support/RecordingJavaBridge.h"
#include "ui/ChatViewAdaptMobileKeyBoard.h"

using kelm::engine::Application;
using kelm::engine::JavaBridge;
using kelm::engine::JavaException;
using kelm::engine::JavaObject;
using kelm::engine::JavaValue;
using kelm::engine::LogLevel;
using kelm::engine::RecordingJavaBridge;
using kelm::engine::RuntimePlatform;
using kelm::engine::Screen;
using kelm::engine::ScreenRect;
using kelm::engine::TouchScreenKeyboard;
using kelm::test::LogCapture;
using kelm::ui::ChatViewAdaptMobileKeyBoard;

namespace {

constexpr const char* kActivity = "com.kelm.test.StandInActivity";
constexpr const char* kView = "android.view.View";
constexpr const char* kRect = "android.graphics.Rect";

// A recording bridge laid out as a device: the current activity, its player and the
// player's view, whose visible frame is `visible` pixels high.
class KeyboardTest : public ::testing::Test {
protected:
    KeyboardTest() {
        Screen::SetResolution(1080, 2340);
        JavaObject activity = java->MakeObject(kActivity);
        JavaObject player = java->MakeObject(kelm::engine::kPlayerClass);
        java->SetResult(kelm::engine::kPlayerClass, kelm::engine::kCurrentActivityField, activity);
        java->SetResult(kActivity, kelm::engine::kActivityPlayerField, player);
        java->SetResult(kelm::engine::kPlayerClass, "getView", java->MakeObject(kView));
        java->SetHandler(kRect, "height", [this](const auto&) { return JavaValue(visible); });
        JavaBridge::SetCurrent(java);
    }
    ~KeyboardTest() override {
        JavaBridge::SetCurrent(nullptr);
        Screen::Reset();
        TouchScreenKeyboard::Reset();
        Application::SetPlatform(oldPlatform_);
    }

    std::shared_ptr<RecordingJavaBridge> java = std::make_shared<RecordingJavaBridge>();
    int32_t visible = 2340;
    RuntimePlatform oldPlatform_ = Application::platform();
    LogCapture cap;
};

TEST_F(KeyboardTest, AndroidMeasuresTheViewsVisibleFrame) {
    Application::SetPlatform(RuntimePlatform::Android);
    EXPECT_EQ(ChatViewAdaptMobileKeyBoard::GetKeyBoardHeight(), 0);

    visible = 2340 - 936;
    EXPECT_EQ(ChatViewAdaptMobileKeyBoard::AndroidGetKeyboardHeight(), 936);
    EXPECT_FLOAT_EQ(ChatViewAdaptMobileKeyBoard::GetKeyBoardHeight(), 1534.0f * 936 / 2340);

    // One new rectangle per measure, filled by the view and then asked its height.
    const auto frames = java->CallsTo("getWindowVisibleDisplayFrame");
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[2].className, kView);
    ASSERT_EQ(frames[2].args.size(), 1u);
    const auto* rect = std::get_if<JavaObject>(&frames[2].args[0]);
    ASSERT_TRUE(rect && *rect);
    EXPECT_EQ((*rect)->className(), kRect);
    EXPECT_EQ(java->CallsTo("<init>").size(), 3u);
    EXPECT_EQ(java->CallsTo("height").back().target, *rect);
}

TEST_F(KeyboardTest, BridgeFailuresReachTheCallerWithALogLine) {
    Application::SetPlatform(RuntimePlatform::Android);
    java->SetHandler(kRect, "height", [](const auto&) -> JavaValue {
        throw JavaException("java.lang.IllegalStateException", "detached view");
    });
    EXPECT_THROW(ChatViewAdaptMobileKeyBoard::GetKeyBoardHeight(), JavaException);
    EXPECT_EQ(cap.Count(LogLevel::Error, "AndroidGetKeyboardHeight"), 1u);

    // No activity: the bridge reports the null as Java would.
    java->SetResult(kelm::engine::kPlayerClass, kelm::engine::kCurrentActivityField, JavaValue());
    EXPECT_THROW(ChatViewAdaptMobileKeyBoard::AndroidGetKeyboardHeight(), JavaException);
    // A height that is not an int.
    java->SetResult(kelm::engine::kPlayerClass, kelm::engine::kCurrentActivityField, java->MakeObject(kActivity));
    java->SetHandler(kRect, "height", [](const auto&) { return JavaValue(std::string("tall")); });
    EXPECT_THROW(ChatViewAdaptMobileKeyBoard::AndroidGetKeyboardHeight(), JavaException);
    EXPECT_EQ(cap.Count(LogLevel::Error, "AndroidGetKeyboardHeight"), 3u);
}

TEST_F(KeyboardTest, IPhoneUsesTheKeyboardAreaAndDesktopHasNone) {
    TouchScreenKeyboard::SetArea(ScreenRect{0, 0, 1080, 780});
    Application::SetPlatform(RuntimePlatform::IPhonePlayer);
    EXPECT_EQ(ChatViewAdaptMobileKeyBoard::IOSGetKeyboardHeight(), 780);
    EXPECT_FLOAT_EQ(ChatViewAdaptMobileKeyBoard::GetKeyBoardHeight(), 1534.0f * 780 / 2340);

    for (RuntimePlatform desktop : {RuntimePlatform::LinuxPlayer, RuntimePlatform::WindowsEditor}) {
        Application::SetPlatform(desktop);
        EXPECT_EQ(ChatViewAdaptMobileKeyBoard::GetKeyBoardHeight(), 0);
    }
    EXPECT_TRUE(java->calls().empty());
}

}  // namespace
