#pragma once
// kelm-client: boots content the way a device would. Runs the app folder's first scene
// "First" (which holds FirstSceneChanger), then whatever the boot chain loads, frame by
// frame, until Lua asks to quit, the run's frame or time budget is spent, or the start-up
// fails.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/device/Application.h"
#include "engine/device/Screen.h"
#include "engine/log/Log.h"

namespace kelm::app {

struct ClientOptions {
    std::string appDir;   // the app package's folder
    std::string dataDir;  // the persistent data folder (created when missing)
    std::optional<long> frames;
    std::optional<double> seconds;
    int fps = 30;
    int screenWidth = 1080, screenHeight = 1920;
    std::optional<engine::ScreenRect> safeArea;
    engine::RuntimePlatform platform = engine::RuntimePlatform::Android;
    engine::LogLevel logLevel = engine::LogLevel::Info;
    // Timed input events to replay (README, "Replaying input"); empty: none.
    std::string inputFile;
    // A WAV file that gets what the listener heard during the run; empty: none.
    std::string audioOut;
    // Tests: step a manual clock by 1/fps per frame instead of pacing real time.
    bool manualClock = false;
    // Tests: called after each frame with its number (from 1), while the frame's input still shows.
    std::function<void(long frame)> afterFrame;
};

// Parses the command line (without the program name); nullopt with *error on bad input.
std::optional<ClientOptions> ParseClientOptions(const std::vector<std::string>& args, std::string* error);
const char* ClientUsage();

enum class ClientExit { Finished = 0, StartupFailed = 1, BadSetup = 2 };

class Client {
public:
    explicit Client(ClientOptions options) : options_(std::move(options)) {}
    // Runs the whole session; the log goes to the sink already installed.
    ClientExit Run();
    long framesRun() const { return frames_; }

private:
    ClientOptions options_;
    long frames_ = 0;
};

}  // namespace kelm::app
