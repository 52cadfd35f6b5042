/*
 * Measures how much of the screen the on-screen keyboard covers and expresses it in UI units. The
 * public entry picks the measurement for the running platform: a chain of Java calls on Android,
 * the engine's touch keyboard on iPhone. Both yield pixels and go through the same scaling helper.
 * Nothing is cached, so each call measures afresh.
 */
#include "ui/ChatViewAdaptMobileKeyBoard.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <variant>

#include "engine/device/Application.h"
#include "engine/device/Screen.h"
#include "engine/device/TouchScreenKeyboard.h"
#include "engine/java/JavaBridge.h"
#include "engine/log/Log.h"

namespace kelm::ui {

using engine::Application;
using engine::JavaBridge;
using engine::JavaException;
using engine::JavaObject;
using engine::JavaValue;
using engine::RuntimePlatform;
using engine::Screen;

namespace {

JavaObject AsObject(const JavaValue& value, const char* what) {
    if (const auto* o = std::get_if<JavaObject>(&value); o && *o) return *o;
    if (std::holds_alternative<std::monostate>(value)) return nullptr;  // the next call reports the null
    throw JavaException("java.lang.ClassCastException", std::string(what) + " is a " + engine::JavaTypeName(value));
}

// On a screen 3068 pixels high, 600 pixels become 1534 * 600 / 3068 = 300 units.
float ToUiUnits(float pixels) {
    const int h = Screen::height();
    if (h <= 0) return 0;  // no screen to measure against
    return ChatViewAdaptMobileKeyBoard::RESOULUTION_HEIGHT * pixels / static_cast<float>(h);
}

}  // namespace

float ChatViewAdaptMobileKeyBoard::GetKeyBoardHeight() {
    switch (Application::platform()) {
        case RuntimePlatform::Android:
            return ToUiUnits(static_cast<float>(AndroidGetKeyboardHeight()));
        case RuntimePlatform::IPhonePlayer:
            return ToUiUnits(IOSGetKeyboardHeight());
        default:
            return 0;
    }
}

// With a screen height of 2400 and a visible frame 1500 high the answer is 900. The frame is
// reached step by step, each call needing the object from the one before: activity, player, view.
int32_t ChatViewAdaptMobileKeyBoard::AndroidGetKeyboardHeight() {
    JavaBridge& java = JavaBridge::Current();
    try {
        JavaObject activity =
            AsObject(java.GetStaticField(engine::kPlayerClass, engine::kCurrentActivityField), "currentActivity");
        JavaObject player = AsObject(java.GetField(activity, engine::kActivityPlayerField), "the player");
        JavaObject view = AsObject(java.Call(player, "getView", {}), "getView()");
        JavaObject rect = java.NewObject("android.graphics.Rect", {});
        // The Rect is an out parameter: Java fills the object in place, and height() below reads
        // that same object.
        java.Call(view, "getWindowVisibleDisplayFrame", {rect});
        const JavaValue height = java.Call(rect, "height", {});
        const auto* h = std::get_if<int32_t>(&height);
        if (!h) throw JavaException("java.lang.ClassCastException", "Rect.height() answered no int");
        // In 64 bits: a nonsense height from Java must not overflow.
        const int64_t keyboard = static_cast<int64_t>(Screen::height()) - *h;
        // A frame height of -2147483648 on a 2400 pixel screen gives 2147486048, which is cut to
        // INT32_MAX.
        return static_cast<int32_t>(std::clamp<int64_t>(keyboard, INT32_MIN, INT32_MAX));
    } catch (const JavaException& e) {
        // Logged here and thrown on, so the caller sees a failure and cannot mistake it for a
        // closed keyboard of height 0.
        engine::Log::ErrorF("ChatViewAdaptMobileKeyBoard.AndroidGetKeyboardHeight: {0}", e.what());
        throw;
    }
}

float ChatViewAdaptMobileKeyBoard::IOSGetKeyboardHeight() { return engine::TouchScreenKeyboard::area().height; }

}  // namespace kelm::ui
