#pragma once
// The height of the on-screen keyboard in UI units, so chat views can move their input
// field above it.
#include <cstdint>

namespace kelm::ui {

class ChatViewAdaptMobileKeyBoard {
public:
    // The UI height the full screen height stands for in the conversion (the chat layouts
    // were made for it, not for the design height).
    static constexpr float RESOULUTION_HEIGHT = 1534;

    // Android and iPhone: RESOULUTION_HEIGHT x the keyboard's pixels / the screen height;
    // elsewhere 0. Errors of the Java bridge reach the caller.
    static float GetKeyBoardHeight();
    // The screen height minus the visible display frame of the player's view, in pixels.
    // Throws engine::JavaException when the bridge fails (logged first).
    static int32_t AndroidGetKeyboardHeight();
    // The height of the area the keyboard covers, in pixels.
    static float IOSGetKeyboardHeight();
};

}  // namespace kelm::ui
