#pragma once
// UI helpers for the game's scripts.
namespace kelm::ui {

class UiUtils {
public:
    // Ends the run: the client stops after the current frame.
    static void QuitGame();
};

}  // namespace kelm::ui
