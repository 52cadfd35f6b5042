/*
 * Turns command-line words into ClientOptions and then plays one whole session from them. Parsing
 * stops at the first bad argument, so a returned option set has passed each check. Run checks the
 * input file and the folders, sets up the process-wide engine state, and only then builds a World
 * and steps it. Inside the loop the order is clock, due input, frame, hook, exit checks, pacing.
 * Lua, content and events are released while the World still exists, and the audio file is closed
 * after it has gone.
 */
#include "app/Client.h"

#include <charconv>
#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include "boot/Builtins.h"
#include "boot/EntranceHost.h"
#include "boot/ProcessState.h"
#include "engine/assets/SceneManager.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/events/EventSystem.h"
#include "engine/core/Clock.h"
#include "engine/core/World.h"
#include "engine/device/Input.h"
#include "engine/device/InputReplay.h"
#include "lua/LuaModule.h"
#include "resources/ResMgr.h"

namespace kelm::app {

namespace {

// The whole text has to be the number: "30" passes, while "30x" stops before the end and fails, as
// do empty text, a leading space and a value out of T's range. "30x" still writes 30 into out, so
// callers must not use out after false.
template <class T>
bool ParseNumber(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && p == end;
}

// "a<sep>b<sep>..." into exactly n numbers.
template <class T>
bool ParseList(const std::string& text, char sep, size_t n, std::vector<T>& out) {
    out.clear();
    size_t start = 0;
    // For "1080x1920" the first pass cuts at index 4 and reads 1080, and the second finds no
    // separator and reads 1920. A trailing or doubled separator leaves an empty piece, which
    // ParseNumber refuses, so "1080x" fails here and not at the count.
    while (true) {
        const size_t at = text.find(sep, start);
        T v{};
        if (!ParseNumber(text.substr(start, at == std::string::npos ? std::string::npos : at - start), v)) return false;
        out.push_back(v);
        if (at == std::string::npos) break;
        start = at + 1;
    }
    return out.size() == n;
}

// Names match exactly, case included; anything else gives nullopt, which the parser reports as an
// unknown platform.
std::optional<engine::RuntimePlatform> PlatformNamed(const std::string& name) {
    if (name == "Android") return engine::RuntimePlatform::Android;
    if (name == "LinuxPlayer") return engine::RuntimePlatform::LinuxPlayer;
    if (name == "IPhonePlayer") return engine::RuntimePlatform::IPhonePlayer;
    if (name == "WindowsEditor") return engine::RuntimePlatform::WindowsEditor;
    return std::nullopt;
}

std::optional<engine::LogLevel> LevelNamed(const std::string& name) {
    if (name == "info") return engine::LogLevel::Info;
    if (name == "warning") return engine::LogLevel::Warning;
    if (name == "error") return engine::LogLevel::Error;
    return std::nullopt;
}

}  // namespace

const char* ClientUsage() {
    return "usage: kelm-client --app DIR --data DIR [--frames N] [--seconds S] [--fps N]\n"
           "                   [--screen WxH] [--safe-area X,Y,W,H] [--platform NAME] [--log-level LEVEL]\n"
           "                   [--input FILE] [--audio-out FILE.wav]\n"
           "  --platform   Android (default), LinuxPlayer, IPhonePlayer, WindowsEditor\n"
           "  --log-level  info (default), warning, error\n"
           "  --input      timed input events to replay, one a line: TIME tap X Y | touch FINGER PHASE X Y |\n"
           "               key NAME down|up | wheel NOTCHES | mouse X Y\n"
           "  --audio-out  writes what the listener heard to a WAV file (stereo, 32-bit float)\n";
}

std::optional<ClientOptions> ParseClientOptions(const std::vector<std::string>& args, std::string* error) {
    ClientOptions o;
    // Writes through error without a null check, so callers must pass a valid pointer. It is
    // written only on failure.
    auto fail = [&](const std::string& why) -> std::optional<ClientOptions> {
        *error = why;
        return std::nullopt;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& flag = args[i];
        // Each option takes a value, so this test comes before the name is looked at: an unknown
        // flag in last place is reported as missing its value. The second ++i below consumes the
        // value, and a repeated option overwrites the earlier one.
        if (i + 1 >= args.size()) return fail("missing value for " + flag);
        const std::string& v = args[++i];
        if (flag == "--app") {
            o.appDir = v;
        } else if (flag == "--data") {
            o.dataDir = v;
        } else if (flag == "--frames") {
            long n = 0;
            if (!ParseNumber(v, n) || n <= 0) return fail("--frames needs a positive whole number: " + v);
            o.frames = n;
        } else if (flag == "--seconds") {
            double s = 0;
            // Written as a negation so that NaN, which from_chars can parse, is refused too; s <=
            // 0 would let it through.
            if (!ParseNumber(v, s) || !(s > 0)) return fail("--seconds needs a positive number: " + v);
            o.seconds = s;
        } else if (flag == "--fps") {
            // Parsed straight into the options, which is harmless on failure because the whole set
            // is then dropped. The lower bound keeps Run from dividing by zero when it computes
            // the frame time.
            if (!ParseNumber(v, o.fps) || o.fps <= 0 || o.fps > 1000) return fail("--fps needs 1..1000: " + v);
        } else if (flag == "--screen") {
            std::vector<int> wh;
            if (!ParseList(v, 'x', 2, wh) || wh[0] <= 0 || wh[1] <= 0) return fail("--screen needs WxH: " + v);
            o.screenWidth = wh[0];
            o.screenHeight = wh[1];
        } else if (flag == "--safe-area") {
            std::vector<float> r;
            // Only the size is checked for sign; X and Y may be negative, and the area is not
            // compared with the screen.
            if (!ParseList(v, ',', 4, r) || r[2] < 0 || r[3] < 0) return fail("--safe-area needs X,Y,W,H: " + v);
            o.safeArea = engine::ScreenRect{r[0], r[1], r[2], r[3]};
        } else if (flag == "--platform") {
            auto p = PlatformNamed(v);
            if (!p) return fail("unknown platform: " + v);
            o.platform = *p;
        } else if (flag == "--log-level") {
            auto l = LevelNamed(v);
            if (!l) return fail("unknown log level: " + v);
            o.logLevel = *l;
        } else if (flag == "--input") {
            o.inputFile = v;
        } else if (flag == "--audio-out") {
            o.audioOut = v;
        } else {
            return fail("unknown option: " + flag);
        }
    }
    // Checked after the loop so that options may come in any order. An empty value counts as not
    // given.
    if (o.appDir.empty() || o.dataDir.empty()) return fail("--app and --data are required");
    return o;
}

ClientExit Client::Run() {
    namespace fs = std::filesystem;
    // A bad input file is a bad argument: refused before anything is touched.
    std::optional<engine::InputReplay> replay;
    if (!options_.inputFile.empty()) {
        std::string error;
        replay = engine::InputReplay::Load(options_.inputFile, &error);
        if (!replay) {
            engine::Log::Error("kelm-client: --input " + error);
            return ClientExit::BadSetup;
        }
        engine::Log::Info("kelm-client: replaying " + std::to_string(replay->remaining()) + " input events from " +
                          options_.inputFile);
    }
    std::error_code ec;
    // The error_code overload returns false for a path that can't be examined, where the other one
    // would throw.
    if (!fs::is_directory(options_.appDir, ec)) {
        engine::Log::Error("kelm-client: no app folder " + options_.appDir);
        return ClientExit::BadSetup;
    }
    // The result is not looked at here: the is_directory test that follows decides, so a folder
    // that already exists passes, and a plain file of that name fails.
    fs::create_directories(options_.dataDir, ec);
    if (!fs::is_directory(options_.dataDir, ec)) {
        engine::Log::Error("kelm-client: cannot create the data folder " + options_.dataDir);
        return ClientExit::BadSetup;
    }
    // Made absolute so that a later change of working directory can't move them. The normal form
    // is worked out from the text alone, without following symbolic links.
    engine::Application::SetStreamingAssetsPath(fs::absolute(options_.appDir).lexically_normal().string());
    engine::Application::SetPersistentDataPath(fs::absolute(options_.dataDir).lexically_normal().string());
    engine::Application::SetPlatform(options_.platform);
    boot::ProcessState::Install();
    boot::ProcessState::Reset();
    engine::Screen::SetResolution(options_.screenWidth, options_.screenHeight);
    // Without --safe-area the whole screen counts as safe: 0, 0, 1080, 1920 with the default size.
    engine::Screen::SetSafeArea(options_.safeArea.value_or(
        engine::ScreenRect{0, 0, static_cast<float>(options_.screenWidth), static_cast<float>(options_.screenHeight)}));
    // Each run starts with no input left from an earlier one in this process.
    engine::Input::Reset();
    engine::Input::set_touchSupported(options_.platform == engine::RuntimePlatform::Android ||
                                      options_.platform == engine::RuntimePlatform::IPhonePlayer);
    boot::Builtins::Register();
    // The loop reads this error after each frame, so one left from an earlier run in the process
    // would end this run as StartupFailed after its first frame.
    boot::EntranceHost::ClearStartError();

    // Stays null for real-time pacing. It is declared outside the block below so that it outlives
    // the World that is given its pointer.
    std::unique_ptr<engine::ManualClock> manual;
    if (options_.manualClock) manual = std::make_unique<engine::ManualClock>();
    ClientExit exit = ClientExit::Finished;
    {
        engine::World world(manual.get());
        if (!engine::SceneManager::LoadScene("First")) {
            engine::Log::Error("kelm-client: the app folder has no first scene (Scenes/First.scene)");
            return ClientExit::BadSetup;
        }
        // Opened only once the scene has loaded, so a run without a first scene does not get as
        // far as creating the file.
        if (!options_.audioOut.empty() && !engine::AudioSystem::OpenOutputFile(options_.audioOut)) {
            engine::Log::Error("kelm-client: --audio-out cannot write " + options_.audioOut);
            return ClientExit::BadSetup;
        }
        const double dt = 1.0 / options_.fps;
        const auto period = std::chrono::duration<double>(dt);
        const auto start = std::chrono::steady_clock::now();
        auto next = start;
        while (true) {
            // Nothing else in this loop moves a manual clock, so it must advance before due input
            // is picked and the frame runs.
            if (manual) manual->Advance(dt);
            // The frame's time is the clock as it starts; what is due by then shows in it.
            if (replay) replay->InjectDue(world.time().realtimeSinceStartup());
            world.Frame();
            ++frames_;
            // Runs ahead of the exit checks, so the hook also sees the last frame, even one that
            // ends in a start-up failure.
            if (options_.afterFrame) options_.afterFrame(frames_);
            // Tested first, so a failed start wins over a quit request or a spent budget in the
            // same frame.
            if (const auto& err = boot::EntranceHost::StartError()) {
                engine::Log::Error("kelm-client: start-up failed: " + *err);
                exit = ClientExit::StartupFailed;
                break;
            }
            if (engine::Application::quitRequested()) {
                engine::Log::Info("kelm-client: quit requested after " + std::to_string(frames_) + " frames");
                break;
            }
            // Budgets are tested after the frame, so at least one frame runs; with a budget of 3
            // the loop ends after the third.
            if (options_.frames && frames_ >= *options_.frames) break;
            // Real time counts from just before the loop, so loading the first scene does not use
            // up the budget.
            const double elapsed =
                manual ? world.time().realtimeSinceStartup()
                       : std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            if (options_.seconds && elapsed >= *options_.seconds) break;
            if (!manual) {
                // Deadlines are added to the previous deadline, not to the current time, so small
                // delays don't pile up. At 50 fps a frame done at 5 ms sleeps until 20. If the
                // next one ends at 75, past its deadline of 40, the schedule restarts there and
                // the following deadline is 95.
                next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(period);
                const auto now = std::chrono::steady_clock::now();
                if (next > now)
                    std::this_thread::sleep_until(next);
                else
                    next = now;  // a slow frame does not make the next ones rush
            }
        }
        // Only a warning: events left over do not change the exit code.
        if (replay && replay->remaining() > 0)
            engine::Log::Warning("kelm-client: the run ended before " + std::to_string(replay->remaining()) +
                                 " input events were due");
        // Lua and the content store let go of what they hold before the world goes.
        lua::LuaModule::Instance().DisposeEnv();
        resources::ResMgr::DisposeAll(true);
        engine::EventSystem::Reset();
    }
    // A failed close turns Finished into BadSetup, but a StartupFailed result is kept because it
    // says more about the run.
    if (!options_.audioOut.empty()) {
        const auto audio = engine::AudioSystem::CloseOutputFile();
        if (audio.ok)
            engine::Log::InfoF("kelm-client: wrote {0}: {1:F2} s of audio, peak level {2:F3}", options_.audioOut,
                               audio.seconds, audio.peak);
        else if (exit == ClientExit::Finished)
            exit = ClientExit::BadSetup;
    }
    engine::Log::Info("kelm-client: ran " + std::to_string(frames_) + " frames");
    return exit;
}

}  // namespace kelm::app
