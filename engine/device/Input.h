#pragma once
// Per-frame input. The platform (or a test) injects events at any time; they
// become visible together at BeginFrame, and the state then stays fixed for the
// whole frame so every script sees the same thing.
#include <glm/glm.hpp>

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "engine/device/KeyCode.h"

namespace kelm::engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct TouchPhaseName {
    std::string_view name;
    TouchPhase phase;
};
// Every phase by its name, in enum order.
std::span<const TouchPhaseName> TouchPhaseNames();
std::optional<TouchPhase> TouchPhaseNamed(std::string_view name);

struct Touch {
    int fingerId = 0;
    glm::vec2 position{0.0f};
    glm::vec2 deltaPosition{0.0f};
    TouchPhase phase = TouchPhase::Began;
    int tapCount = 0;
};

class Input {
public:
    static constexpr int kMouseButtonCount = 7;

    // Injection: safe from any thread; nothing shows until the next BeginFrame.
    static void InjectTouch(int fingerId, TouchPhase phase, glm::vec2 position);
    static void InjectMouseButton(int button, bool down);
    static void InjectMousePosition(glm::vec2 position);
    static void InjectScroll(glm::vec2 delta);
    static void InjectKey(KeyCode key, bool down);

    // First phase of every frame: applies the queued events. Each key, button and
    // finger changes at most once per frame (a touch that begins and ends in one
    // frame shows Began, then Ended the next), so no Down or Up is ever lost.
    static void BeginFrame();

    // Queries, main thread only.
    static int touchCount();
    static Touch GetTouch(int index);
    static const std::vector<Touch>& touches();

    static bool GetMouseButtonDown(int button);
    static bool GetMouseButton(int button);
    static bool GetMouseButtonUp(int button);
    static glm::vec3 mousePosition();
    // Wheel notches this frame: one notch is 1 on y.
    static glm::vec2 mouseScrollDelta();
    // Only the axis "Mouse ScrollWheel": the wheel's y at kScrollWheelPerNotch a notch. Any
    // other name is logged and reads 0.
    static constexpr float kScrollWheelPerNotch = 0.1f;
    static float GetAxis(std::string_view axisName);

    static bool GetKeyDown(KeyCode key);
    static bool GetKey(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    // Any key or mouse button held / pressed this frame.
    static bool anyKey();
    static bool anyKeyDown();

    static bool touchSupported();
    static void set_touchSupported(bool value);
    // When off, only the first finger down is tracked; others are ignored until they lift.
    static bool multiTouchEnabled();
    static void set_multiTouchEnabled(bool value);

    // Drops all state and queued events and restores the defaults.
    static void Reset();
};

}  // namespace kelm::engine
