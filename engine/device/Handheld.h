#pragma once
// Device feedback. Headless: vibrations are only counted so tests and tools can see them.
namespace kelm::engine {

class Handheld {
public:
    static void Vibrate();
    static int VibrationCount();
    static void Reset();
};

}  // namespace kelm::engine
