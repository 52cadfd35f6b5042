#pragma once
// The game code unit's start routine: the start-up version check.
namespace kelm::boot {

class GameMain {
public:
    GameMain() = default;
    // Drops the hot-update manager, makes it anew and runs its version check.
    static void Init();
};

}  // namespace kelm::boot
