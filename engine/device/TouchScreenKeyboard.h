#pragma once
// The on-screen keyboard as iOS reports it: the area it covers, in screen pixels (empty
// while it is hidden). Headless: the area is plain data the client or a test sets.
#include "engine/device/Screen.h"

namespace kelm::engine {

class TouchScreenKeyboard {
public:
    static ScreenRect area();
    // A non-finite or negative-size area is logged and ignored.
    static void SetArea(ScreenRect area);
    // Hidden again: an empty area.
    static void Reset();
};

}  // namespace kelm::engine
