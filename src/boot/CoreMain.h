#pragma once
// The core start routine: attaches the host components to the boot object, prepares the
// content store, scales the UI, runs the game unit's and the hot unit's entries and
// attaches the game host (which starts Lua). Also the teardown that restarts it all.
//
// The static slots are Lua's; nothing in the host looks at them, and a restart keeps
// them for the life of the process.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "boot/EntranceHost.h"
#include "engine/object/Ref.h"

namespace kelm::boot {

class CoreMain {
public:
    CoreMain() = default;

    static constexpr int defaultWidth = 750;
    static constexpr int defaultHeight = 1334;

    // The boot component that runs the system; null once the restart destroyed it.
    static engine::Ref<EntranceHost> Instance;
    static std::optional<std::string> SaveAccount;  // null until Lua stores one
    static bool NeedRestart;
    static std::string AutoChooseServer;

    // Real time in seconds since the app started: the current world's clock, 0 without
    // a world. Each read samples the clock and keeps the value in _MainTime.
    static float MainTime();

    // The start-up, in its fixed order; an error ends it at the step that raised it.
    static void Init();
    static void gotoGame();
    static void LoadHotAndEntry();
    static void setScreenMatch();
    static void LoadGameAssembly() {}
    // Asks the boot component for a restart on a later frame.
    static void Restart();
    // The teardown, in its fixed order, ending with the load of "Game_0".
    static void doRestart();

    // Names of the scene objects the boot scenes provide.
    static constexpr const char* kCaptureObject = "capture_screen_firstscene_go";
    static constexpr const char* kBootObject = "game_firstscene_go";
    static constexpr const char* kRestartScene = "Game_0";

    // Tests: sees the name of every start-up and restart step as it begins.
    static std::function<void(std::string_view)> StepObserver;

private:
    static void Step(std::string_view name);
    static float _MainTime;
};

}  // namespace kelm::boot
