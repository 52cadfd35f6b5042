// kelm-client on the packed demo: in-process on a manual clock, and as the real binary.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/Client.h"
#include "boot/AssemblyMgr.h"
#include "boot/CoreMain.h"
#include "boot/ProcessState.h"
#include "core/EntranceUtil.h"
#include "core/Util.h"
#include "engine/assets/AudioClip.h"
#include "engine/device/Application.h"
#include "engine/device/Input.h"
#include "kelm-devserver/DevServer.h"
#include "kelm-pack/Packer.h"
#include "kelm-pack/SigningKey.h"
#include "kelm-pack/VersionList.h"
#include "resources/ResMgr.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace kelm {
namespace {

namespace fs = std::filesystem;
using app::ClientExit;
using app::ClientOptions;
using engine::LogLevel;
using ::testing::HasSubstr;

// The client has no activity: at each boot the SDK manager's set-up fails as on a device
// without one, and the start-up goes on. Any other error is news.
std::vector<std::string> OtherErrors(const test::LogCapture& log) {
    std::vector<std::string> out;
    for (const auto& line : log.Lines())
        if (line.level == LogLevel::Error && line.text != "setListener error, current activity is null" &&
            line.text.find("java.lang.NullPointerException: cannot use ") == std::string::npos)
            out.push_back(line.text);
    return out;
}

TEST(ClientOptionsTest, ParsesEveryFlag) {
    std::string err;
    auto o = app::ParseClientOptions(
        {"--app",      "A",           "--data",      "D",        "--frames",    "5",           "--seconds",
         "1.5",        "--fps",       "60",          "--screen", "750x1334",    "--safe-area", "0,44,750,1246",
         "--platform", "LinuxPlayer", "--log-level", "warning",  "--audio-out", "run.wav"},
        &err);
    ASSERT_TRUE(o) << err;
    EXPECT_EQ(o->appDir, "A");
    EXPECT_EQ(o->dataDir, "D");
    EXPECT_EQ(o->frames, 5);
    EXPECT_EQ(o->seconds, 1.5);
    EXPECT_EQ(o->fps, 60);
    EXPECT_EQ(o->screenWidth, 750);
    EXPECT_EQ(o->screenHeight, 1334);
    EXPECT_EQ(o->safeArea, (engine::ScreenRect{0, 44, 750, 1246}));
    EXPECT_EQ(o->platform, engine::RuntimePlatform::LinuxPlayer);
    EXPECT_EQ(o->logLevel, LogLevel::Warning);
    EXPECT_EQ(o->audioOut, "run.wav");

    auto d = app::ParseClientOptions({"--data", "D", "--app", "A"}, &err);
    ASSERT_TRUE(d) << err;
    EXPECT_EQ(d->platform, engine::RuntimePlatform::Android);
    EXPECT_FALSE(d->frames);
}

TEST(ClientOptionsTest, RefusesBadInput) {
    const std::vector<std::vector<std::string>> bad = {
        {"--app", "A"},                                    // no data folder
        {"--app", "A", "--data"},                          // value missing
        {"--app", "A", "--data", "D", "--frames", "0"},    // not positive
        {"--app", "A", "--data", "D", "--frames", "3x"},   // trailing text
        {"--app", "A", "--data", "D", "--screen", "750"},  // no height
        {"--app", "A", "--data", "D", "--safe-area", "1,2,3"},
        {"--app", "A", "--data", "D", "--platform", "Amiga"},
        {"--app", "A", "--data", "D", "--log-level", "loud"},
        {"--app", "A", "--data", "D", "--fps", "-1"},
        {"--app", "A", "--data", "D", "--bogus", "1"},
    };
    for (const auto& args : bad) {
        std::string err;
        EXPECT_FALSE(app::ParseClientOptions(args, &err)) << args.back();
        EXPECT_FALSE(err.empty());
    }
}

// Runs the client in process on the packed demo with the given data folder and limits.
// CoreMain's Lua slots and the quit request are process-wide: the client resets them as it
// starts, and the run puts them back for whatever runs next in this process.
ClientExit RunDemo(ClientOptions o, const std::string& dataDir, long* framesRun = nullptr) {
    o.appDir = KELM_DEMO_APP_DIR;
    o.dataDir = dataDir;
    app::Client client(o);
    const ClientExit exit = client.Run();
    boot::ProcessState::Reset();
    if (framesRun) *framesRun = client.framesRun();
    return exit;
}

TEST(ClientRunTest, BootsTheDemoRestartsOnceAndQuitsWhenLuaAsks) {
    test::TempDir data;
    ClientOptions o;
    o.frames = 500;
    o.manualClock = true;
    // An earlier run in this process may have loaded the unit; this run must load it itself.
    boot::AssemblyMgr::asmMap.erase("ScriptsHot");
    test::LogCapture log;
    long frames = 0;
    EXPECT_EQ(RunDemo(o, data.path(), &frames), ClientExit::Finished);
    EXPECT_LT(frames, 500);  // Lua ended the run
    EXPECT_THAT(OtherErrors(log), ::testing::IsEmpty());
    EXPECT_EQ(log.Count(LogLevel::Info, "code units: loaded ScriptsHot"), 1u);
    EXPECT_TRUE(log.Contains("demo: Init, boot 1"));
    EXPECT_TRUE(log.Contains("demo: Init, boot 2"));
    EXPECT_EQ(log.Count(LogLevel::Info, "demo hot unit: HotScriptEntry.Entry run"), 2u);
    EXPECT_EQ(log.Count(LogLevel::Info, "UiUtils.QuitGame"), 1u);
    // Each boot scene switches to the built-in light-map record.
    EXPECT_EQ(log.Count(LogLevel::Info, "LOAD LIGHT MAP ST AT 0 With (0.50, 0.50, 0.00, 0.50)"), 2u);
    EXPECT_TRUE(log.Contains("demo scenes: done: 10 items streamed in, 10 out"));
}

// The demo plays music and a click; --audio-out keeps what the listener heard.
TEST(ClientRunTest, WritesTheRunsSoundToAWavFile) {
    test::TempDir data, out;
    ClientOptions o;
    o.frames = 500;
    o.manualClock = true;
    o.audioOut = out / "run.wav";
    test::LogCapture log;
    long frames = 0;
    EXPECT_EQ(RunDemo(o, data.path(), &frames), ClientExit::Finished);
    EXPECT_THAT(OtherErrors(log), ::testing::IsEmpty());
    EXPECT_EQ(log.Count(LogLevel::Info, "demo: click played"), 2u);  // once per boot
    EXPECT_EQ(log.Count(LogLevel::Info, "kelm-client: wrote " + o.audioOut), 1u);
    const std::string wav = out.Read("run.wav");
    const engine::Bytes bytes(wav.begin(), wav.end());
    std::string error;
    auto clip = engine::AudioClip::FromWav("run", bytes, &error);
    ASSERT_NE(clip, nullptr) << error;
    EXPECT_NEAR(clip->length(), frames / 30.0, 0.01);
    float peak = 0.0f;
    for (float v : clip->data()) peak = std::max(peak, std::fabs(v));
    EXPECT_GT(peak, 0.1f);

    o.audioOut = out / "no/such/folder/run.wav";
    test::LogCapture bad;
    EXPECT_EQ(RunDemo(o, data.path()), ClientExit::BadSetup);
    EXPECT_EQ(bad.Count(LogLevel::Error, "kelm-client: --audio-out cannot write"), 1u);
}

// The replay runs on the client's frame clock: at 10 frames a second, frame k starts at
// k / 10 s and shows every event due by then.
TEST(ClientInputTest, ReplayedEventsShowInTheFramesTheirTimesGive) {
    test::TempDir data, files;
    files.Write("input.txt",
                "# seconds since the run started\n"
                "0    key LeftShift down\n"
                "0.1  mouse 100 200\n"
                "0.25 tap 540 960\n"
                "0.5  wheel 1\n"
                "0.5  key LeftShift up\n"
                "0.75 touch 1 Began 10 20\n"
                "9    key A down\n");  // after the run
    std::string err;
    auto o = app::ParseClientOptions({"--app", "A", "--data", "D", "--input", files / "input.txt"}, &err);
    ASSERT_TRUE(o) << err;
    EXPECT_EQ(o->inputFile, files / "input.txt");
    o->fps = 10;
    o->frames = 10;
    o->manualClock = true;
    std::vector<std::string> seen;
    o->afterFrame = [&](long frame) {
        std::string s;
        if (engine::Input::GetKeyDown(engine::KeyCode::LeftShift)) s += " shift-down";
        if (engine::Input::GetKeyUp(engine::KeyCode::LeftShift)) s += " shift-up";
        if (engine::Input::mousePosition() == glm::vec3(100, 200, 0)) s += " mouse";
        for (const auto& t : engine::Input::touches())
            s += " finger" + std::to_string(t.fingerId) + "-" + std::to_string(static_cast<int>(t.phase));
        if (engine::Input::GetAxis("Mouse ScrollWheel") != 0.0f)
            s += " wheel" + std::to_string(engine::Input::GetAxis("Mouse ScrollWheel"));
        seen.push_back(std::to_string(frame) + ":" + s);
    };
    test::LogCapture log;
    EXPECT_EQ(RunDemo(*o, data.path()), ClientExit::Finished);
    // Phases: 0 Began, 2 Stationary, 3 Ended. The mouse stays where it was moved.
    EXPECT_THAT(seen,
                ::testing::ElementsAre("1: shift-down mouse", "2: mouse", "3: mouse finger0-0", "4: mouse finger0-3",
                                       "5: shift-up mouse wheel0.100000", "6: mouse", "7: mouse", "8: mouse finger1-0",
                                       "9: mouse finger1-2", "10: mouse finger1-2"));
    EXPECT_TRUE(log.Contains("kelm-client: replaying 7 input events from"));
    EXPECT_EQ(log.Count(LogLevel::Warning, "kelm-client: the run ended before 1 input events were due"), 1u);
    EXPECT_THAT(OtherErrors(log), ::testing::IsEmpty());
}

// The demo's world-map board on each boot: markers pooled and taken back, and a replayed
// tap on the building that glides the camera to it and reaches the Lua listener.
TEST(ClientDemoBoardTest, AReplayedTapSelectsTheBuildingOnEachBoot) {
    test::TempDir data, files;
    data.Write("board.txt", "wait for a tap\n");
    std::string taps;
    for (int i = 0; i < 30; ++i) taps += std::to_string(1.0 + 1.5 * i) + " tap 935 1283\n";
    files.Write("taps.txt", taps);
    ClientOptions o;
    o.frames = 3600;
    o.manualClock = true;
    o.inputFile = files / "taps.txt";
    test::LogCapture log;
    long frames = 0;
    EXPECT_EQ(RunDemo(o, data.path(), &frames), ClientExit::Finished);
    EXPECT_LT(frames, 3600);
    EXPECT_THAT(OtherErrors(log), ::testing::IsEmpty());
    // Taps go on while a boot winds down: each boot sees one click at least.
    EXPECT_GE(log.Count(LogLevel::Info, "点击了建筑物: TownHall"), 2u);
    EXPECT_GE(log.Count(LogLevel::Info, "相机已移动完成，建筑物 TownHall 已居中显示"), 2u);
    EXPECT_GE(log.Count(LogLevel::Info, "demo board: building clicked: TownHall, camera centred at (4.00, -8.00)"), 2u);
    EXPECT_GE(log.Count(LogLevel::Info, "demo board: camera followed the walker to"), 2u);
    EXPECT_EQ(log.Count(LogLevel::Info, "recycled at once and taken back as"), 2u);
    EXPECT_EQ(log.Count(LogLevel::Info, "pooled after its delay and taken back"), 2u);
    EXPECT_EQ(log.Count(LogLevel::Warning, "demo board: no tap selected the building"), 0u);
}

TEST(ClientInputTest, OnlyHandheldPlatformsHaveTouchInput) {
    const struct {
        engine::RuntimePlatform platform;
        bool touch;
    } cases[] = {{engine::RuntimePlatform::Android, true},
                 {engine::RuntimePlatform::IPhonePlayer, true},
                 {engine::RuntimePlatform::LinuxPlayer, false},
                 {engine::RuntimePlatform::WindowsEditor, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.platform));
        test::TempDir data;
        ClientOptions o;
        o.platform = c.platform;
        o.manualClock = true;
        o.frames = 1;
        std::optional<bool> seen;
        o.afterFrame = [&](long) { seen = engine::Input::touchSupported(); };
        test::LogCapture log;  // the demo ships for Android only: other platforms may not boot
        RunDemo(o, data.path());
        EXPECT_EQ(seen, c.touch);
    }
}

TEST(ClientInputTest, ABadInputFileIsABadArgument) {
    test::TempDir data, files;
    files.Write("bad.txt", "0 tap 1 2\n0.5 tap 3\n");
    const struct {
        const char* name;
        std::string file, error;
    } cases[] = {
        {"bad line", files / "bad.txt", "bad.txt: line 2: tap needs X Y: \"0.5 tap 3\""},
        {"missing file", files / "missing.txt", "cannot read"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ClientOptions o;
        o.inputFile = c.file;
        o.manualClock = true;
        o.frames = 5;
        test::LogCapture log;
        long frames = -1;
        EXPECT_EQ(RunDemo(o, data.path(), &frames), ClientExit::BadSetup);
        EXPECT_EQ(frames, 0);
        EXPECT_EQ(log.Count(LogLevel::Error, "kelm-client: --input "), 1u);
        EXPECT_TRUE(log.Contains(c.error));
    }
}

struct ProcessRun {
    int status = -1;
    std::string output;
};
ProcessRun RunClient(const std::string& args);

// The demo's update road against kelm-devserver: a newer content version packed from the
// demo project with another greeting, served as an update folder.
class DemoUpdateTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The demo with its update folder laid over it: version 1.0.1, another greeting and
        // version 2 of the hot unit.
        const fs::path source = KELM_DEMO_SOURCE_DIR;
        const auto copy = fs::copy_options::recursive | fs::copy_options::overwrite_existing;
        fs::copy(source, project.path(), copy);
        fs::copy(source / "update", project.path(), copy);
        tools::PackOptions po;
        po.assemblies = {{"ScriptsHot", KELM_DEMO_HOTUNIT_V2}};
        po.metadata.assign(boot::AssemblyMgr::AotDllList.begin(), boot::AssemblyMgr::AotDllList.end());
        po.signingKey = KELM_DEMO_KEY;
        const auto packed = tools::Packer::Build(project.path(), newApp.path(), po);
        ASSERT_TRUE(packed.ok) << packed.error;
        std::string error;
        const auto key = tools::SigningKey::Load(KELM_DEMO_KEY, &error);
        ASSERT_TRUE(key) << error;
        const auto update = tools::VersionList::BuildUpdate(KELM_DEMO_APP_DIR, newApp.path(), served.path(), &*key);
        ASSERT_TRUE(update.ok) << update.error;
        ASSERT_FALSE(update.changed.empty());
        tools::DevServerOptions so;
        so.httpRoot = served.path();
        server = std::make_unique<tools::DevServer>(so);
        ASSERT_TRUE(server->Start());
        data.Write("update_url.txt", server->HttpUrl(""));
    }
    ClientExit Run() {
        ClientOptions o;
        // Downloads take real time and their stall rule reads the game clock, so the
        // frames take real time too: a manual clock would let a busy machine look stalled.
        o.fps = 200;
        o.seconds = 30;
        return RunDemo(o, data.path());
    }
    test::TempDir project, newApp, served, data;
    std::unique_ptr<tools::DevServer> server;
};

TEST_F(DemoUpdateTest, DownloadsChecksMovesAndTheNextBootUsesTheNewContent) {
    test::LogCapture log;
    EXPECT_EQ(Run(), ClientExit::Finished);
    EXPECT_TRUE(log.Contains("demo: content 1.0.0, greeting 'shipped content'")) << "first boot, shipped content";
    EXPECT_TRUE(log.Contains("demo update: now at version 1.0.1"));
    EXPECT_TRUE(log.Contains("demo update: progress") || log.Contains("demo update: received"));
    EXPECT_TRUE(log.Contains("demo: content 1.0.1, greeting 'updated content'")) << "second boot, downloaded content";
    EXPECT_EQ(data.Read("cur/version.txt"), "1.0.1");
    EXPECT_THAT(OtherErrors(log), ::testing::IsEmpty());
}

// The downloaded hot unit is checked against the new list and loaded by the next
// process only: the restart in the first one reuses the unit it has loaded.
TEST_F(DemoUpdateTest, TheDownloadedHotUnitRunsInTheNextProcess) {
    const std::string args =
        "--app " + std::string(KELM_DEMO_APP_DIR) + " --data " + data.path() + " --fps 200 --seconds 30";
    const ProcessRun first = RunClient(args);
    EXPECT_EQ(first.status, 0) << first.output;
    EXPECT_THAT(first.output, HasSubstr("demo update: now at version 1.0.1"));
    EXPECT_THAT(first.output, HasSubstr("HotScriptEntry.Entry run 2, unit version 1"));
    EXPECT_THAT(first.output, ::testing::Not(HasSubstr("unit version 2")));
    EXPECT_TRUE(data.Exists("cur/bundle/assembly/ScriptsHot"));

    const ProcessRun second = RunClient(args);
    EXPECT_EQ(second.status, 0) << second.output;
    EXPECT_THAT(second.output, HasSubstr("HotScriptEntry.Entry run 1, unit version 2"));
    EXPECT_THAT(second.output, HasSubstr("demo update: already at 1.0.1"));
    EXPECT_THAT(second.output, ::testing::Not(HasSubstr("does not match cur/version_list")));
}

// Rewrites the hot unit's line of the version list at path to describe unit, as someone
// serving their own unit would; the list's signature is left as it was.
void PlaceUnitIn(const std::string& path, const engine::Bytes& unit) {
    std::string text = core::Util::Unzip(core::EntranceUtil::ReadAllBytes(path));
    const std::string line = "bundle/assembly/ScriptsHot|";
    const size_t at = text.find(line);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, text.find('\n', at) - at,
                 line + core::Util::md5bytes(unit) + "|" + std::to_string(unit.size()) + "|0");
    const engine::Bytes gz = core::Util::Zip(text);
    core::Util::WriteFile(path, gz);
}

// The road takes only a list the app's key signed: one signed by another key, and one
// changed after signing (a served unit of someone else's with its line rewritten to
// match), are refused before anything is downloaded, and both boots keep the shipped content.
TEST_F(DemoUpdateTest, UpdatesNotSignedByTheAppsKeyAreRefused) {
    const std::string list = served / "version_list";
    const std::string original = served.Read("version_list"), originalSig = served.Read("version_list.sig");
    const struct {
        const char* name;
        std::function<void()> tamper;
    } cases[] = {
        {"signed by another key",
         [&] {
             test::TempDir keys;
             std::string error;
             ASSERT_TRUE(tools::SigningKey::Generate(keys / "other", &error)) << error;
             const auto other = tools::SigningKey::Load(keys / "other", &error);
             ASSERT_TRUE(other) << error;
             ASSERT_TRUE(other->SignFile(list, &error)) << error;
         }},
        {"changed after signing",
         [&] {
             const std::string foreign = "not the vendor's unit";
             served.Write("bundle/assembly/ScriptsHot", foreign);
             PlaceUnitIn(list, engine::Bytes(foreign.begin(), foreign.end()));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        served.Write("version_list", original);
        served.Write("version_list.sig", originalSig);
        c.tamper();
        test::TempDir fresh;
        fresh.Write("update_url.txt", server->HttpUrl(""));
        ClientOptions o;
        o.fps = 200;
        o.seconds = 30;
        test::LogCapture log;
        EXPECT_EQ(RunDemo(o, fresh.path()), ClientExit::Finished);
        EXPECT_TRUE(log.Contains("demo update: version list not signed by the app's key, keeping the content"));
        EXPECT_TRUE(log.Contains("HotUpdateMgr.VerifyVersionList: the signature does not match"));
        EXPECT_EQ(log.Count(LogLevel::Info, "demo: content 1.0.0, greeting 'shipped content'"), 2u);
        EXPECT_EQ(fresh.Read("cur/version.txt"), "1.0.0");
        EXPECT_FALSE(fresh.Exists("cur/bundle"));
    }
}

// Whatever places a unit and a list in the store by another way than the road, the next
// process loads the in-app unit unless the list there is signed and matches: a tampered
// list keeps the old signature, which no longer fits it.
TEST_F(DemoUpdateTest, ATamperedListInTheStoreLoadsTheInAppUnit) {
    const std::string args =
        "--app " + std::string(KELM_DEMO_APP_DIR) + " --data " + data.path() + " --fps 200 --seconds 30";
    const ProcessRun first = RunClient(args);
    ASSERT_EQ(first.status, 0) << first.output;
    ASSERT_TRUE(data.Exists("cur/version_list.sig"));

    // The in-app unit of version 1 stands in for a foreign one: any bytes but version 2's.
    const engine::Bytes foreign =
        core::EntranceUtil::ReadAllBytes(std::string(KELM_DEMO_APP_DIR) + "/Bundles/assembly/ScriptsHot");
    data.Write("cur/bundle/assembly/ScriptsHot", foreign);
    PlaceUnitIn(data / "cur/version_list", foreign);

    const ProcessRun second = RunClient(args);
    EXPECT_EQ(second.status, 0) << second.output;
    EXPECT_THAT(second.output, HasSubstr("downloaded bundle/assembly/ScriptsHot not trusted: cur/version_list: the "
                                         "signature does not match"));
    EXPECT_THAT(second.output, HasSubstr("LoadAssemblyData: cur/bundle/assembly/ScriptsHot is not vouched for"));
    EXPECT_TRUE(data.Exists("cur/bundle/assembly/ScriptsHot"));  // nothing is deleted
}

// The game-server part of the demo: it greets the server on each boot and prints the echo.
TEST(DemoNetworkTest, GreetsTheServerAndPrintsTheEchoOnEachBoot) {
    tools::DevServer server{tools::DevServerOptions{}};
    ASSERT_TRUE(server.Start());
    test::TempDir data;
    data.Write("server.txt", "127.0.0.1:" + std::to_string(server.SocketPort()));
    ClientOptions o;
    // The demo waits for the echo a number of frames, so frames take real time here.
    o.fps = 200;
    o.seconds = 30;
    test::LogCapture log;
    EXPECT_EQ(RunDemo(o, data.path()), ClientExit::Finished);
    EXPECT_EQ(log.Count(LogLevel::Info, "demo net: packet 1, demo.hello (request 1): 'hello from the demo' 42"), 2u);
    EXPECT_THAT(OtherErrors(log), ::testing::IsEmpty());
}

TEST_F(DemoUpdateTest, InterruptedDownloadLeavesTheOldContentWorking) {
    server->SetHttpFault(tools::HttpFault::CutOff, "/bundle/");
    test::LogCapture log;
    EXPECT_EQ(Run(), ClientExit::Finished);
    EXPECT_TRUE(log.Contains("demo update: download failed, keeping"));
    EXPECT_EQ(log.Count(LogLevel::Info, "demo: content 1.0.0, greeting 'shipped content'"), 2u);  // both boots
    EXPECT_EQ(data.Read("cur/version.txt"), "1.0.0");
    EXPECT_FALSE(data.Exists("cur/bundle"));
}

ProcessRun RunClient(const std::string& args) {
    ProcessRun r;
    const std::string cmd = std::string(KELM_CLIENT_EXE) + " " + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.output.append(buf.data(), n);
    const int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

TEST(ClientBinaryTest, RunsTheDemoToTheEndWithStatusZero) {
    test::TempDir data;
    const ProcessRun r =
        RunClient("--app " + std::string(KELM_DEMO_APP_DIR) + " --data " + data.path() + " --fps 120 --seconds 30");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_THAT(r.output, HasSubstr("demo hot unit: HotScriptEntry.Entry run 2"));
    EXPECT_THAT(r.output, HasSubstr("kelm-client: quit requested"));
}

TEST(ClientBinaryTest, FailsWhenTheStartUpFails) {
    test::TempDir app;
    fs::copy(KELM_DEMO_APP_DIR, app.path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    app.Write("Scenes/Game.scene",
              R"({"roots": [{"name": "game_firstscene_go", "components": [{"class": "EntranceHost"}]}]})");
    test::TempDir data;
    const ProcessRun r = RunClient("--app " + app.path() + " --data " + data.path() + " --fps 120 --seconds 30");
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_THAT(r.output, HasSubstr("kelm-client: start-up failed"));
    EXPECT_THAT(r.output, HasSubstr("capture_screen_firstscene_go"));
}

// Without its Lua entry module the game cannot start: the run fails with status 1 at once.
TEST(ClientBinaryTest, FailsWhenTheLuaEntryModuleCannotLoad) {
    const std::string luaBundle = "Bundles/" + resources::ResMgr::GetBundleName("LDt/Init.txt");
    const struct {
        const char* name;
        std::optional<std::string> bundle;  // the Lua bundle's new bytes; nullopt: removed
    } cases[] = {{"missing Lua bundle", std::nullopt}, {"damaged Lua bundle", std::string(4096, 'x')}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir app;
        fs::copy(KELM_DEMO_APP_DIR, app.path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        ASSERT_TRUE(app.Exists(luaBundle));
        if (c.bundle)
            app.Write(luaBundle, *c.bundle);
        else
            fs::remove(app / luaBundle);
        test::TempDir data;
        const ProcessRun r = RunClient("--app " + app.path() + " --data " + data.path() + " --fps 120 --seconds 30");
        EXPECT_EQ(r.status, 1) << r.output;
        EXPECT_THAT(r.output, HasSubstr("GameHost: the Lua module Init could not run"));
        EXPECT_THAT(r.output, HasSubstr("kelm-client: start-up failed"));
        EXPECT_THAT(r.output, ::testing::Not(HasSubstr("quit requested")));
    }
}

TEST(ClientBinaryTest, BadArgumentsAndAMissingAppFolderAreErrors) {
    EXPECT_EQ(RunClient("--app").status, 2);
    test::TempDir data;
    EXPECT_EQ(RunClient("--app /nonexistent/app --data " + data.path()).status, 2);
}

TEST(ClientBinaryTest, ABadInputLineExitsWithStatusTwo) {
    test::TempDir data, files;
    files.Write("input.txt", "1 key Shift down\n");
    const ProcessRun r = RunClient("--app " + std::string(KELM_DEMO_APP_DIR) + " --data " + data.path() +
                                   " --frames 5 --input " + (files / "input.txt"));
    EXPECT_EQ(r.status, 2) << r.output;
    EXPECT_THAT(r.output, HasSubstr("input.txt: line 1: unknown key 'Shift'"));
}

}  // namespace
}  // namespace kelm
