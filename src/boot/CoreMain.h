#pragma once
// The core start routine's static state. Lua reads and writes these slots; nothing in
// the host looks at them, and a restart keeps them for the life of the process.
#include <optional>
#include <string>

namespace kelm::boot {

class CoreMain {
public:
    CoreMain() = default;

    static std::optional<std::string> SaveAccount;  // null until Lua stores one
    static bool NeedRestart;
    static std::string AutoChooseServer;

    // Real time in seconds since the app started: the current world's clock, 0 without
    // a world. Each read samples the clock and keeps the value in _MainTime.
    static float MainTime();

private:
    static float _MainTime;
};

}  // namespace kelm::boot
