/*
 * Keeps the simulated screen in one static State, which getters read and setters change only after
 * their arguments pass validation. A rejected value leaves the earlier one in force. There is no
 * locking.
 */
#include "engine/device/Screen.h"

#include <cmath>
#include <optional>

#include "engine/log/Log.h"

namespace kelm::engine {

namespace {

struct State {
    int width = 750;
    int height = 1334;
    float dpi = 326.0f;
    // Empty means no area was set, which differs from a set area of zero size.
    std::optional<ScreenRect> safeArea;
    ScreenOrientation orientation = ScreenOrientation::Portrait;
    int sleepTimeout = SleepTimeout::SystemSetting;
};

State& S() {
    static State state;
    return state;
}

}  // namespace

int Screen::width() { return S().width; }
int Screen::height() { return S().height; }

void Screen::SetResolution(int width, int height) {
    if (width <= 0 || height <= 0) {
        Log::ErrorF("Screen.SetResolution: {0} x {1} is not a valid size; ignored", width, height);
        return;
    }
    S().width = width;
    S().height = height;
}

float Screen::dpi() { return S().dpi; }

void Screen::SetDpi(float dpi) {
    // 0 is what a device reports when it does not know.
    if (!std::isfinite(dpi) || dpi < 0) {
        Log::ErrorF("Screen.SetDpi: {0} is not a valid dpi; ignored", dpi);
        return;
    }
    S().dpi = dpi;
}

ScreenRect Screen::safeArea() {
    const State& s = S();
    if (s.safeArea) return *s.safeArea;
    // Computed on each call, so the default follows SetResolution: after 1920 x 1080 it is (0, 0,
    // 1920, 1080). An area that was set does not follow.
    return ScreenRect{0, 0, static_cast<float>(s.width), static_cast<float>(s.height)};
}

void Screen::SetSafeArea(ScreenRect area) {
    if (!std::isfinite(area.x) || !std::isfinite(area.y) || !std::isfinite(area.width) || !std::isfinite(area.height) ||
        area.width < 0 || area.height < 0) {
        Log::ErrorF("Screen.SetSafeArea: ({0}, {1}, {2}, {3}) is not a valid area; ignored", area.x, area.y, area.width,
                    area.height);
        return;
    }
    S().safeArea = area;
}

ScreenOrientation Screen::orientation() { return S().orientation; }

void Screen::set_orientation(ScreenOrientation value) {
    const int v = static_cast<int>(value);
    // A cast can put any int in the enum, hence the range check. It relies on AutoRotation being
    // the last enumerator: one added after it would be refused.
    if (v < 0 || v > static_cast<int>(ScreenOrientation::AutoRotation)) {
        Log::ErrorF("Screen.orientation: {0} is not a valid orientation; ignored", v);
        return;
    }
    S().orientation = value;
}

int Screen::sleepTimeout() { return S().sleepTimeout; }

void Screen::set_sleepTimeout(int value) {
    // SystemSetting (-2) is the lowest legal value, so -2, -1 and any count of seconds from 0 up
    // pass, while -3 is refused.
    if (value < SleepTimeout::SystemSetting) {
        Log::ErrorF("Screen.sleepTimeout: {0} is not a valid timeout; ignored", value);
        return;
    }
    S().sleepTimeout = value;
}

void Screen::Reset() { S() = State{}; }

}  // namespace kelm::engine
