// The keyboard height through the JNI bridge: the activity's player, its view and a
// platform rectangle, resolved by name against the stand-ins of tests/java.
#include <gtest/gtest.h>

#include "engine/device/Application.h"
#include "engine/device/Screen.h"
#include "jni/JniTest.h"
#include "support/LogCapture.h"
#include "ui/ChatViewAdaptMobileKeyBoard.h"

using namespace kelm;
using engine::JavaException;
using engine::JavaValue;
using test::JniTest;
using ui::ChatViewAdaptMobileKeyBoard;

namespace {

constexpr const char* kActivity = "com.kelm.test.StandInActivity";
constexpr const char* kView = "com.kelm.test.StandInView";

TEST_F(JniTest, KeyboardHeightIsTheScreenBelowTheVisibleFrame) {
    test::LogCapture cap;
    const auto oldPlatform = engine::Application::platform();
    engine::Application::SetPlatform(engine::RuntimePlatform::Android);
    engine::Screen::SetResolution(1080, 2340);

    bridge().CallStatic(kActivity, "install", {});
    bridge().CallStatic(kView, "setVisibleFrame", {JavaValue(int32_t{80}), JavaValue(int32_t{1484})});
    EXPECT_EQ(ChatViewAdaptMobileKeyBoard::AndroidGetKeyboardHeight(), 2340 - 1404);
    EXPECT_FLOAT_EQ(ChatViewAdaptMobileKeyBoard::GetKeyBoardHeight(), 1534.0f * 936 / 2340);

    // Without an activity the bridge's null error reaches the caller.
    bridge().CallStatic(kActivity, "uninstall", {});
    EXPECT_THROW(ChatViewAdaptMobileKeyBoard::GetKeyBoardHeight(), JavaException);

    engine::Screen::Reset();
    engine::Application::SetPlatform(oldPlatform);
}

}  // namespace
