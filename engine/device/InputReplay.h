#pragma once
// Timed input from a text file, injected as the run's frame clock reaches each event. One
// event a line, "TIME KIND ARGS": TIME in seconds since the run started, then one of
//   tap X Y                    finger 0 down and up at (X, Y)
//   touch FINGER PHASE X Y     PHASE a TouchPhase name (Began, Moved, Stationary, Ended, Canceled)
//   key NAME down|up           NAME a KeyCode name (LeftShift, A, Space, Mouse0, ...)
//   wheel NOTCHES              the scroll wheel, up positive
//   mouse X Y                  the pointer moves to (X, Y)
// X and Y are screen pixels from the bottom-left. "#" starts a comment; blank lines are
// skipped. Times never go back from one line to the next.
#include <glm/glm.hpp>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/device/Input.h"

namespace kelm::engine {

class InputReplay {
public:
    enum class Kind { Tap, Touch, Key, Wheel, Mouse };
    struct Event {
        double time = 0;
        int line = 0;
        Kind kind = Kind::Tap;
        int id = 0;  // finger or key code
        TouchPhase phase = TouchPhase::Began;
        bool down = false;
        glm::vec2 value{0.0f};  // position, or the wheel on y
    };

    // nullopt with *error naming the first bad line and why.
    static std::optional<InputReplay> Parse(std::string_view text, std::string* error);
    static std::optional<InputReplay> Load(const std::string& path, std::string* error);

    // Injects, in file order, every event not yet injected whose time is at most now.
    // Returns how many it injected.
    size_t InjectDue(double now);

    const std::vector<Event>& events() const { return events_; }
    size_t remaining() const { return events_.size() - next_; }

private:
    std::vector<Event> events_;
    size_t next_ = 0;
};

}  // namespace kelm::engine
