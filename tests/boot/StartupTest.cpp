// The boot chain on a small packed project: the first scene, the core start-up in its
// order, the restart into "Game_0", and what survives it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/AudioMgr.h"
#include "boot/AssemblyMgr.h"
#include "boot/Builtins.h"
#include "boot/CoreMain.h"
#include "boot/EntranceHost.h"
#include "boot/GameHost.h"
#include "engine/assets/SceneManager.h"
#include "engine/core/GameObject.h"
#include "engine/device/Application.h"
#include "engine/device/Input.h"
#include "engine/device/Screen.h"
#include "engine/ui/UIContentScaler.h"
#include "engine/ui/UIObjectFactory.h"
#include "engine/ui/UIPackage.h"
#include "kelm-pack/Packer.h"
#include "lua/LuaModule.h"
#include "net/NetworkManager.h"
#include "platform/CaptureScreen.h"
#include "platform/SdkMgr.h"
#include "resources/ResMgr.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "support/WorldFixture.h"
#include "ui/CustomUiLoader.h"

namespace kelm {
namespace {

using boot::CoreMain;
using boot::EntranceHost;
using engine::GameObject;
using engine::LogLevel;
using engine::ui::UIContentScaler;
using test::LogCapture;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

// Shared by "Game" and "Game_0", so the restarted scene brings the same two root objects as the
// first boot. The names matter, since the start-up finds its objects by them.
const char* kBootScene = R"({"roots": [
  {"name": "game_firstscene_go", "components": [{"class": "EntranceHost"}]},
  {"name": "capture_screen_firstscene_go"}]})";

// Runs the real boot chain on a project written to a temporary folder and packed into the app
// folder. A test may rewrite project files up to the call of Pack or Boot; later edits do not
// reach the packed data. The names reported through CoreMain::StepObserver gather in steps, which
// is how order is checked.
class StartupTest : public test::WorldTest {
protected:
    void SetUp() override {
        // Scene files name their components by class string, so the classes have to be registered
        // before a scene loads.
        boot::Builtins::Register();
        engine::Screen::SetResolution(1080, 1920);
        project.Write("version.txt", "1.0.0");
        project.Write("Scenes/First.scene",
                      R"({"roots": [{"name": "first", "components": [{"class": "FirstSceneChanger"}]}]})");
        project.Write("Scenes/Game.scene", kBootScene);
        project.Write("Scenes/Game_0.scene", kBootScene);
        // The Lua slots of CoreMain outlive the environment, so Lua counts its boots there.
        project.Write("BundleResources/LDt/Init.txt",
                      "CoreMain.SaveAccount = (CoreMain.SaveAccount or '') .. 'I'\nreturn true");
        // The observer is static and captures this fixture, so TearDown has to clear it before the
        // fixture goes away.
        CoreMain::StepObserver = [this](std::string_view step) { steps.emplace_back(step); };
    }
    // The boot state is static and would leak into the next test. The Lua environment goes before
    // the resources, the same order the restart uses.
    void TearDown() override {
        CoreMain::StepObserver = nullptr;
        CoreMain::SaveAccount.reset();
        CoreMain::NeedRestart = false;
        CoreMain::AutoChooseServer.clear();
        EntranceHost::ClearStartError();
        lua::LuaModule::Instance().DisposeEnv();
        resources::ResMgr::DisposeAll(true);
        engine::Screen::Reset();
    }

    void Pack() {
        tools::PackOptions options;
        options.assemblies = {{"ScriptsHot", KELM_DEMO_HOTUNIT}};
        // Packs one metadata entry for each name in the list that the start-up's metadata step
        // works from.
        options.metadata.assign(boot::AssemblyMgr::AotDllList.begin(), boot::AssemblyMgr::AotDllList.end());
        auto r = tools::Packer::Build(project.path(), folders.app.path(), options);
        ASSERT_TRUE(r.ok) << r.error;
    }
    // Packs, loads the first scene and runs frames until the boot scene has started.
    void Boot() {
        Pack();
        ASSERT_TRUE(engine::SceneManager::LoadScene("First"));
        // The first scene hands over to "Game" by itself, so several frames are needed: one scene
        // has to load and start before the next can.
        Frames(4);
    }
    // Looked up by name on each call, so after a restart it gives the new object and not a stale
    // pointer.
    GameObject* BootObject() { return GameObject::Find(CoreMain::kBootObject); }
    size_t StepCount(const std::string& name) const { return std::count(steps.begin(), steps.end(), name); }

    test::TempDir project;
    test::StoreFolders folders;
    std::vector<std::string> steps;
};

// A name is reported as its step begins, so a step that fails is still the last one in the list.
// "setScreenMatch" appears twice because it runs once before "gotoGame" and again within it.
const std::vector<std::string> kStartupSteps = {
    "Instance", "LoadMetadataForAOTAssembly", "ResMgr.Init", "NetworkManager", "CaptureScreen", "SdkMgr",
    "InvariantCulture", "SleepTimeout", "setScreenMatch", "AudioMgr.Init", "gotoGame",
    // gotoGame
    "GameMain.Init", "CustomUiLoader", "UIPackage", "setScreenMatch", "LoadHotAndEntry", "GameHost"};

// The teardown order. Users go before what they use: Lua registrations and UI before the Lua
// environment, and the environment before ResMgr. The scene load comes last, and kStartupSteps
// follows it in the new scene.
const std::vector<std::string> kRestartSteps = {"StopAllRoutines",
                                                "LuaEventRegistry.Clear",
                                                "LuaAnimationEvent.Clear",
                                                "EmojiMgr.Clear",
                                                "ObjectManager.DestroyAll",
                                                "NetworkManager.Dispose",
                                                "UIObjectFactory.Clear",
                                                "GameHost",
                                                "LuaBehaviour",
                                                "UI",
                                                "AudioMgr.Release",
                                                "LuaModule.DisposeEnv",
                                                "DestroyBootObjects",
                                                "ResMgr.DisposeAll",
                                                "LoadScene"};

TEST_F(StartupTest, FirstSceneHandsOverAndTheStartUpRunsInOrder) {
    // What each step finds when the game unit's start routine runs.
    bool checkedAtGameMain = false;
    // Replaces the fixture's observer, so it has to record the step itself. It captures locals by
    // reference and therefore must not be called once the test body has ended.
    CoreMain::StepObserver = [&](std::string_view step) {
        steps.emplace_back(step);
        if (step != "GameMain.Init") return;
        // Set before the assertions, because a failing ASSERT leaves only this lambda and the test
        // body carries on.
        checkedAtGameMain = true;
        GameObject* boot = BootObject();
        ASSERT_NE(boot, nullptr);
        EXPECT_NE(boot->GetComponent<net::NetworkManager>(), nullptr);
        EXPECT_NE(boot->GetComponent<platform::SdkMgr>(), nullptr);
        ASSERT_NE(audio::AudioMgr::Instance.Get(), nullptr);
        EXPECT_TRUE(audio::AudioMgr::Instance->initialized());
        EXPECT_NE(GameObject::Find(CoreMain::kCaptureObject)->GetComponent<platform::CaptureScreen>(), nullptr);
        EXPECT_EQ(engine::Screen::sleepTimeout(), engine::SleepTimeout::NeverSleep);
        // Already set by the first "setScreenMatch", which runs before "gotoGame".
        EXPECT_EQ(UIContentScaler::inst().designResolutionX(), 750);
        // "GameHost" is the last start-up step, so the component must not exist this early.
        EXPECT_EQ(boot->GetComponent<boot::GameHost>(), nullptr);
    };
    LogCapture log;
    Boot();
    // Guards the checks inside the observer: if the step were never reported they would be skipped
    // without a failure.
    EXPECT_TRUE(checkedAtGameMain);
    EXPECT_THAT(steps, ElementsAreArray(kStartupSteps));
    EXPECT_EQ(engine::SceneManager::GetActiveSceneName(), "Game");
    EXPECT_FALSE(EntranceHost::StartError().has_value());

    GameObject* boot = BootObject();
    ASSERT_NE(boot, nullptr);
    EXPECT_EQ(CoreMain::Instance.Get(), boot->GetComponent<EntranceHost>());
    EXPECT_EQ(boot::GameHost::Instance.Get(), boot->GetComponent<boot::GameHost>());
    // A single "I" means that Init ran once; a second run would have appended another.
    EXPECT_EQ(CoreMain::SaveAccount, "I");  // Lua "Init" ran inside the start-up
    EXPECT_TRUE(engine::ui::UIPackage::unloadBundleByPackage);
    EXPECT_TRUE(engine::ui::UIPackage::enhancedTextOutlineEffect);
    EXPECT_NE(dynamic_cast<ui::CustomUiLoader*>(engine::ui::UIObjectFactory::NewLoader().get()), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Info, "LoadMetadataForAOTAssembly:"), 7u);
    EXPECT_TRUE(log.Contains("LoadMetadataForAOTAssembly:GameCode. ret:Ok"));
    EXPECT_TRUE(log.Contains("demo hot unit: HotScriptEntry.Entry run"));
    // Without an activity the SDK manager's set-up fails as on a device without one, and the
    // start-up goes on.
    std::vector<std::string> errors;
    for (const auto& line : log.Lines())
        if (line.level == LogLevel::Error) errors.push_back(line.text);
    // Matches the whole list in order, so one more error anywhere in the start-up fails the test.
    EXPECT_THAT(errors,
                ElementsAre("setListener error, current activity is null",
                            HasSubstr("java.lang.NullPointerException: cannot use requestInit on a null object")));
}

TEST_F(StartupTest, MissingCaptureObjectStopsAtStepFive) {
    // Overwrites the scene from SetUp before Boot packs it, leaving out the capture object.
    project.Write("Scenes/Game.scene",
                  R"({"roots": [{"name": "game_firstscene_go", "components": [{"class": "EntranceHost"}]}]})");
    LogCapture log;
    Boot();
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps.back(), "CaptureScreen");
    // "Instance", "LoadMetadataForAOTAssembly", "ResMgr.Init", "NetworkManager" and
    // "CaptureScreen": the failing step is reported and nothing after it is.
    EXPECT_EQ(steps.size(), 5u);
    ASSERT_TRUE(EntranceHost::StartError().has_value());
    EXPECT_THAT(*EntranceHost::StartError(), ::testing::HasSubstr("capture_screen_firstscene_go"));
    EXPECT_EQ(log.Count(LogLevel::Error, "capture_screen_firstscene_go"), 1u);
    GameObject* boot = BootObject();
    ASSERT_NE(boot, nullptr);
    // A failed start-up is not rolled back: what earlier steps added stays, and the SDK manager,
    // which belongs to the next step, is missing.
    EXPECT_NE(boot->GetComponent<net::NetworkManager>(), nullptr);
    EXPECT_EQ(boot->GetComponent<platform::SdkMgr>(), nullptr);
    EXPECT_EQ(engine::SceneManager::GetActiveSceneName(), "Game");
}

TEST_F(StartupTest, MissingHotUnitEndsTheStartUpAtItsStep) {
    // Default options name no assemblies, so the pack has no ScriptsHot. Boot is not used here
    // because it would pack the unit.
    tools::PackResult r = tools::Packer::Build(project.path(), folders.app.path(), {});
    ASSERT_TRUE(r.ok) << r.error;
    // Loaded units outlive a test, so one left by an earlier test in the same process would hide
    // the missing file.
    boot::AssemblyMgr::asmMap.erase("ScriptsHot");
    engine::CodeUnits::Clear();
    // Clear also drops the built-in classes that SetUp registered, and the scenes need them to
    // create their components.
    boot::Builtins::Register();
    LogCapture log;
    ASSERT_TRUE(engine::SceneManager::LoadScene("First"));
    Frames(4);
    EXPECT_EQ(steps.back(), "LoadHotAndEntry");
    EXPECT_EQ(log.Count(LogLevel::Warning, "LoadInAppFileBytes not exists: Bundles/assembly/ScriptsHot"), 1u);
    ASSERT_TRUE(EntranceHost::StartError().has_value());
    // "GameHost" comes after the failed step, so the component was never added.
    EXPECT_EQ(BootObject()->GetComponent<boot::GameHost>(), nullptr);
    EXPECT_EQ(boot::AssemblyMgr::asmMap.count("ScriptsHot"), 0u);
}

TEST_F(StartupTest, RestartTearsDownInOrderAndBootsGameZeroOnTheLoadedHotUnit) {
    Boot();
    ASSERT_FALSE(EntranceHost::StartError().has_value());
    // Both slots are set before the restart so that their survival can be checked after it.
    CoreMain::NeedRestart = true;
    CoreMain::AutoChooseServer = "s1";
    // These references read as null once their objects are destroyed, so the old components can be
    // checked without touching freed memory.
    engine::Ref<EntranceHost> oldHost = CoreMain::Instance;
    engine::Ref<boot::GameHost> oldGameHost = boot::GameHost::Instance;
    const float before = CoreMain::MainTime();
    // Drops the first boot's names, so that the list below holds the restart alone.
    steps.clear();

    // Created after the first boot, so the log counts below cover the restart and not the first
    // load of the hot unit.
    LogCapture log;
    CoreMain::Restart();
    CoreMain::Restart();         // joins the first request
    EXPECT_TRUE(steps.empty());  // never inside the caller's frame step
    // Covers the teardown, the load of "Game_0" and the whole second start-up.
    Frames(4);

    // One teardown followed by one full start-up, although Restart was called twice; a second
    // restart would lengthen the list.
    std::vector<std::string> expected = kRestartSteps;
    expected.insert(expected.end(), kStartupSteps.begin(), kStartupSteps.end());
    EXPECT_THAT(steps, ElementsAreArray(expected));
    EXPECT_EQ(engine::SceneManager::GetActiveSceneName(), "Game_0");
    EXPECT_EQ(oldHost.Get(), nullptr);
    EXPECT_EQ(oldGameHost.Get(), nullptr);
    // The old host is gone, so a live Instance here must have been set by the new scene's
    // component.
    ASSERT_NE(CoreMain::Instance.Get(), nullptr);
    EXPECT_EQ(CoreMain::Instance.Get(), BootObject()->GetComponent<EntranceHost>());
    EXPECT_NE(boot::GameHost::Instance.Get(), nullptr);
    // One boot object and one capture object: the old ones went at the end of the frame.
    size_t bootObjects = 0;
    // The comparison adds 1 for each root with the boot name and 0 for the others.
    for (GameObject* root : world->roots()) bootObjects += root->name() == CoreMain::kBootObject;
    EXPECT_EQ(bootObjects, 1u);

    // The slots survive; the hot unit was not read again but its entry ran again.
    EXPECT_TRUE(CoreMain::NeedRestart);
    EXPECT_EQ(CoreMain::AutoChooseServer, "s1");
    // The first boot left "I" in the slot; Init runs again in a fresh Lua environment, reads it
    // back and appends a second.
    EXPECT_EQ(CoreMain::SaveAccount, "II");
    // The clock is not reset by a restart.
    EXPECT_GT(CoreMain::MainTime(), before);
    EXPECT_EQ(log.Count(LogLevel::Info, "code units: loaded ScriptsHot"), 0u);
    EXPECT_FALSE(log.Contains("cur/bundle/assembly/ScriptsHot"));
    // The entry ran once more while the load line above was not logged, so the restart used the
    // unit already in memory.
    EXPECT_EQ(log.Count(LogLevel::Info, "demo hot unit: HotScriptEntry.Entry run"), 1u);
    EXPECT_EQ(log.Count(LogLevel::Info, "EntranceHost: restart already requested"), 1u);
}

TEST_F(StartupTest, LuaReachesTheBootStateAndCanRestartAndQuit) {
    Boot();
    auto& env = *lua::LuaModule::Instance()._luaEnv;
    // The chunk reaches the same classes through their namespaces and as bare globals. It goes on
    // to its return after asking for a restart, which works because Restart only records the
    // request and leaves the environment alive until a later frame.
    auto r = env.DoString(R"(
        assert(CodeCore.CoreMain.Instance.gameObject.name == "game_firstscene_go")
        assert(CoreKit.GameHost.Instance ~= nil and GameHost.mousePosition ~= nil)
        assert(Entrance.EntranceHost.Ins == CoreMain.Instance)
        assert(EntranceUtil.escape == nil and EntranceUtil.strip == nil)
        CoreMain.AutoChooseServer = "lua"
        GameMain.Init()
        UiUtils.QuitGame()
        CoreMain.Restart()
        return CoreMain.AutoChooseServer)");
    // Read before any frame runs, since the pending restart disposes the environment that produced
    // the result.
    EXPECT_EQ(r[0].ToString(), "lua");
    EXPECT_TRUE(engine::Application::quitRequested());
    // The quit request is static, so it is cleared once checked and does not carry over.
    engine::Application::ResetQuit();
    steps.clear();
    Frames(3);
    ASSERT_FALSE(steps.empty());
    // Restart was called from Lua, and the teardown still begins with its first step once frames
    // run.
    EXPECT_EQ(steps.front(), "StopAllRoutines");
    EXPECT_EQ(engine::SceneManager::GetActiveSceneName(), "Game_0");
}

TEST_F(StartupTest, ScreenMatchFollowsTheScreenRatio) {
    struct Case {
        int w, h;
        UIContentScaler::ScreenMatchMode mode;
    };
    // The screen's width over its height is compared with 750/1334, about 0.5622. 1125x2436 gives
    // 0.462 and matches the width; 1536x2048 gives 0.75 and matches the height. 1080x1920 gives
    // 0.5625, only just wider than the design, and so falls on the height side. Equality counts as
    // matching the width.
    const Case cases[] = {
        {750, 1334, UIContentScaler::ScreenMatchMode::MatchWidth},   // exactly the design ratio
        {1125, 2436, UIContentScaler::ScreenMatchMode::MatchWidth},  // taller
        {1536, 2048, UIContentScaler::ScreenMatchMode::MatchHeight},
        {1080, 1920, UIContentScaler::ScreenMatchMode::MatchHeight},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        // The scaler is a singleton, so without a reset a case could pass on the mode the previous
        // one left behind.
        UIContentScaler::inst().Reset();
        engine::Screen::SetResolution(c.w, c.h);
        // A new capture for each case, so the count of three lines covers a single call.
        LogCapture log;
        CoreMain::setScreenMatch();
        EXPECT_EQ(UIContentScaler::inst().screenMatchMode, c.mode);
        EXPECT_EQ(UIContentScaler::inst().designResolutionX(), 750);
        EXPECT_EQ(UIContentScaler::inst().designResolutionY(), 1334);
        const auto lines = log.Lines();
        // Fatal, because the checks below index into the list.
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_EQ(lines[0].text, "设置屏幕匹配：fitWidth:MatchWidth   fitHeight:MatchHeight");
        EXPECT_EQ(lines[1].text,
                  "设置屏幕匹配：UIRoot.width:" + std::to_string(c.w) + "   UIRoot.height:" + std::to_string(c.h));
        EXPECT_EQ(lines[2].text, "设置屏幕匹配：defaultWidth:750   defaultHeight:1334");
    }
    // Leaves the singleton at its defaults for later tests.
    UIContentScaler::inst().Reset();
}

TEST_F(StartupTest, SceneComponentsKeepOrDropTheirObjects) {
    project.Write("Scenes/Keep.scene", R"({"roots": [
        {"name": "kept", "components": [{"class": "PersistAcrossScenes"}]},
        {"name": "gone", "components": [{"class": "OnStartDestroy"}]},
        {"name": "plain"}]})");
    Pack();
    ASSERT_TRUE(engine::SceneManager::LoadScene("Keep"));
    // The loaded scene's objects can be found after this frame. "gone" is not checked yet, because
    // its component has not started.
    Step();
    EXPECT_NE(GameObject::Find("kept"), nullptr);
    EXPECT_NE(GameObject::Find("plain"), nullptr);
    Step();  // OnStartDestroy starts, its object goes at the end of that frame
    EXPECT_EQ(GameObject::Find("gone"), nullptr);
    // "plain" is the control: it goes with its scene, so "kept" can only have survived through its
    // component.
    ASSERT_TRUE(engine::SceneManager::LoadScene("First"));
    Step();
    EXPECT_NE(GameObject::Find("kept"), nullptr);
    EXPECT_EQ(GameObject::Find("plain"), nullptr);
}

TEST_F(StartupTest, MousePositionChangesOnlyOnANewPress) {
    Boot();
    // The position is static and may hold a value from an earlier test, so the starting value is
    // read and not assumed.
    const engine::Vector2 start = boot::GameHost::mousePosition;
    engine::Input::InjectMousePosition({10, 20});
    Step();
    EXPECT_EQ(boot::GameHost::mousePosition, start);  // moving does nothing
    engine::Input::InjectMouseButton(0, true);
    // The press is seen in this frame, and the position injected earlier is taken over with it.
    Step();
    EXPECT_EQ(boot::GameHost::mousePosition, engine::Vector2(10, 20));
    engine::Input::InjectMousePosition({30, 40});  // held and moved
    Step();
    EXPECT_EQ(boot::GameHost::mousePosition, engine::Vector2(10, 20));
    engine::Input::InjectMouseButton(0, false);
    // The release needs a frame of its own; released and pressed again within one frame, the
    // button might not count as newly pressed.
    Step();
    engine::Input::InjectMouseButton(0, true);
    Step();
    // The second press picks up the position that was ignored while the button was held.
    EXPECT_EQ(boot::GameHost::mousePosition, engine::Vector2(30, 40));
}

}  // namespace
}  // namespace kelm
