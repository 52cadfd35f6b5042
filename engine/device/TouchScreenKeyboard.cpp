/*
 * Holds one rectangle, all zeros until set, and hands out copies of it. SetArea replaces it only
 * when the whole new area is valid.
 */
#include "engine/device/TouchScreenKeyboard.h"

#include <cmath>

#include "engine/log/Log.h"

namespace kelm::engine {

namespace {
ScreenRect& Area() {
    static ScreenRect area;
    return area;
}
}  // namespace

ScreenRect TouchScreenKeyboard::area() { return Area(); }

void TouchScreenKeyboard::SetArea(ScreenRect area) {
    // The finite checks are needed beside the sign checks because NaN < 0 is false. Zero sizes
    // pass.
    if (!std::isfinite(area.x) || !std::isfinite(area.y) || !std::isfinite(area.width) || !std::isfinite(area.height) ||
        area.width < 0 || area.height < 0) {
        Log::ErrorF("TouchScreenKeyboard.SetArea: ({0}, {1}, {2}, {3}) is not a valid area; ignored", area.x, area.y,
                    area.width, area.height);
        return;
    }
    Area() = area;
}

void TouchScreenKeyboard::Reset() { Area() = ScreenRect{}; }

}  // namespace kelm::engine
