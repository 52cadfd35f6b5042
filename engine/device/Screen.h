#pragma once
// Screen facts the host reports; all settable so tests and the client can mimic a device.
namespace kelm::engine {

// Safe area in pixels, origin at the bottom-left like screen coordinates.
struct ScreenRect {
    float x = 0, y = 0, width = 0, height = 0;
    bool operator==(const ScreenRect&) const = default;
};

enum class ScreenOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight, AutoRotation };

struct SleepTimeout {
    static constexpr int NeverSleep = -1;
    static constexpr int SystemSetting = -2;
};

class Screen {
public:
    static int width();
    static int height();
    // Both must be positive; a bad size is logged and ignored.
    static void SetResolution(int width, int height);

    static float dpi();
    static void SetDpi(float dpi);

    // The whole screen until SetSafeArea is called; it then stays as set.
    static ScreenRect safeArea();
    static void SetSafeArea(ScreenRect area);

    static ScreenOrientation orientation();
    static void set_orientation(ScreenOrientation value);

    // Seconds, or one of the SleepTimeout constants.
    static int sleepTimeout();
    static void set_sleepTimeout(int value);

    static void Reset();
};

}  // namespace kelm::engine
