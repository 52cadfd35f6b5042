// The audio service: its start-up with the master banks, its Lua API, a restart with
// sounds playing, and what the listener hears of it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "audio/AudioManager.h"
#include "audio/AudioMgr.h"
#include "audio/support/AudioContent.h"
#include "engine/core/GameObject.h"
#include "engine/lua/LuaValue.h"
#include "lua/LuaModule.h"
#include "support/LogCapture.h"

using namespace kelm;
using audio::AudioMgr;
using engine::AudioSystem;
using engine::EventSystem;
using engine::LogLevel;

namespace {

// These tests start the audio service on a boot object and follow it from the loading of its banks
// to the sound that comes out. Calls arrive from C++ or from Lua, go through the service to its
// back end, and take effect as frames pass, since the service steps the back end in its own
// update. Most tests call Init before they play anything, because it loads the master banks. The
// static instance pointer and the id counter outlive a single service, and the restart test
// depends on both.
class AudioMgrTest : public test::AudioContentTest {
protected:
    void SetUp() override {
        test::AudioContentTest::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so it is tested here
        // before objects are made on top of it.
        if (HasFatalFailure()) return;
        boot = Make("game_firstscene_go");
        mgr = boot->AddComponent<AudioMgr>();
    }
    // Frames of 1/100 s: the service steps its back end in each.
    void Wait(double seconds) { Frames(static_cast<int>(seconds * 100 + 0.5), 0.01); }
    // Returns the mix of exactly the frames that run between the two capture calls. Sound from
    // before the call is not in it, which lets a test wait for a change to settle and then
    // measure.
    std::vector<float> Heard(double seconds) {
        AudioSystem::BeginCapture();
        Wait(seconds);
        return AudioSystem::EndCapture();
    }

    engine::GameObject* boot = nullptr;
    AudioMgr* mgr = nullptr;
};

TEST_F(AudioMgrTest, InitLoadsTheMasterBanksInOrder) {
    // The instance is set as soon as the component is added; it does not wait for Init.
    EXPECT_EQ(AudioMgr::Instance.Get(), mgr);
    mgr->Init();
    EXPECT_EQ(EventSystem::LoadedBanks(), (std::vector<std::string>{"Master.strings", "Master"}));
    EXPECT_FALSE(EventSystem::SampleLoadingPending()) << "Init waits for the sample data";
    // The amount by which a ducking sound lowers the music: from 1.0 it leaves the 0.6 seen in the
    // tests below.
    EXPECT_FLOAT_EQ(mgr->AudioExtend()->reduceMusic, 0.4f);
    EXPECT_TRUE(mgr->initialized());
}

// The flag changes both the folder and the bank behind it. Extra with true is read from
// DynamicRes/VuxoResources/Extra.bytes and loads DynaExtra, so the bank's own name tells which of
// the two files was opened. Unloading needs the same flag as loading.
TEST_F(AudioMgrTest, BankPathsAndTheDynamicFolder) {
    struct Case {
        const char* name;
        bool isdyna;
        const char* path;
        const char* bank;
    } cases[] = {
        {"Extra", false, "VuxoResources/Extra.bytes", "Extra"},
        {"Extra", true, "DynamicRes/VuxoResources/Extra.bytes", "DynaExtra"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AudioMgr::GetBankPath(c.name, c.isdyna), c.path);
        mgr->LoadBank(c.name, c.isdyna);
        EXPECT_TRUE(EventSystem::IsBankLoaded(c.bank)) << c.path;
        mgr->UnloadBank(c.name, c.isdyna);
        EXPECT_FALSE(EventSystem::IsBankLoaded(c.bank)) << c.path;
    }
    test::LogCapture log;
    mgr->LoadBank("Nope", false);
    EXPECT_EQ(log.Count(LogLevel::Warning, "VuxoResources/Nope.bytes"), 1u);  // the resource manager's
}

TEST_F(AudioMgrTest, AMissingMasterBankIsSkippedWithAWarning) {
    // A project whose strings bank is missing.
    LuaContentTest::TearDown();
    test::TempDir other;
    test::WriteAudioProject(other);
    std::filesystem::remove(other / "BundleResources/VuxoResources/Master.strings.bytes");
    // The folder used by the first start is removed before Lua starts again, so no file in it can
    // stand in for the strings bank deleted above.
    std::filesystem::remove_all(folders.app.path());
    StartLua(other);
    test::LogCapture log;
    mgr->Init();
    EXPECT_EQ(log.Count(LogLevel::Warning, "VuxoResources/Master.strings.bytes"), 1u);
    EXPECT_EQ(log.Count(LogLevel::Warning, "bank 1 of 2 is missing; skipped"), 1u);
    // Init goes on after the first bank fails, so the second one is loaded on its own.
    EXPECT_EQ(EventSystem::LoadedBanks(), std::vector<std::string>{"Master"});
}

TEST_F(AudioMgrTest, LuaPlaysThroughTheServiceAndItsBackEnd) {
    mgr->Init();
    // The counter is static and keeps its value from earlier tests. Set to 0 here, it makes the
    // three plays below get the ids 1, 2 and 3.
    audio::EventAudioBehaviour::uuid = 0;
    Run(R"(
        local mgr = AudioMgr.Instance
        music = mgr:PlayMusic("event:/bgm/bgm_start")
        ended = 0
        click = mgr:PlaySound("event:/baseVersion/UI/ui_click_common", function() ended = ended + 1 end)
        ducked = mgr.AudioExtend:PlaySound("event:/baseVersion/UI/ui_reject", true, true)
        same = AudioMgr.GetInstance() == mgr
        local ext = mgr.AudioExtend
        ext.SoundVolume = 0.25                 -- a member of the shared interface
        soundVolume = ext.SoundVolume
        paused = ext:PauseSound(click, false)
    )");
    auto g = lua::LuaModule::Instance()._luaEnv->Globals();
    EXPECT_EQ(g.Get<engine::lua::LuaValue>("music").AsInteger(), 1);
    EXPECT_EQ(g.Get<engine::lua::LuaValue>("click").AsInteger(), 2);
    EXPECT_EQ(g.Get<engine::lua::LuaValue>("ducked").AsInteger(), 3);
    EXPECT_TRUE(g.Get<engine::lua::LuaValue>("same").AsBool());
    EXPECT_EQ(g.Get<engine::lua::LuaValue>("soundVolume").AsNumber(), 0.25);
    EXPECT_TRUE(g.Get<engine::lua::LuaValue>("paused").AsBool());
    // The sound called ducked asked for ducking with its first flag, so the music is at 1.0 minus
    // 0.4. This is read before any frame runs, as the end of that sound would lift the volume
    // again.
    EXPECT_FLOAT_EQ(mgr->AudioExtend()->MusicEvent()->musicVolume, 0.6f);
    Wait(0.3);
    EXPECT_EQ(g.Get<engine::lua::LuaValue>("ended").AsInteger(), 1);
    Run(R"(
        AudioMgr.Instance:SetMusicVolume(0.5)
        AudioMgr.Instance:PauseMusic(music)
        AudioMgr.Instance:PauseAndDelayPlayMusic(3)
        AudioMgr.Instance:StopAllSound()
    )");
    // The volume set from Lua ends up in the back end's own field, as SetMusicVolume on the
    // service passes it on.
    EXPECT_FLOAT_EQ(mgr->AudioExtend()->musicVolume, 0.5f);
    EXPECT_TRUE(mgr->AudioExtend()->MusicEvent()->pauseAudio);
    EXPECT_TRUE(mgr->AudioExtend()->MusicEvent()->IsFree()) << "StopAllSound stops the music too";
    EXPECT_EQ(g.Get<engine::lua::LuaValue>("ended").AsInteger(), 1) << "an ended sound's action does not run again";
}

// Calling a class from Lua creates a component, and the static accessor then returns that same
// object. The volume of 1.5 reads back as 1.0, so the clamping also holds for values written from
// Lua.
TEST_F(AudioMgrTest, LuaMakesTheServiceAndTheClipManager) {
    Run(R"(
        made = AudioMgr()
        clips = AudioManager()
        clips.MusicVolume = 1.5
        clips:PlayClip("Audio/click.wav", 1, false)
        clips:PlayMusic("Audio/tone.wav", false, 4410)
        volume = clips.MusicVolume
        same = AudioManager.getInstance() == clips
    )");
    auto g = lua::LuaModule::Instance()._luaEnv->Globals();
    EXPECT_TRUE(g.Get<engine::lua::LuaValue>("same").AsBool());
    EXPECT_EQ(g.Get<engine::lua::LuaValue>("volume").AsNumber(), 1.0);
    EXPECT_NE(AudioMgr::Instance.Get(), mgr) << "the newest service is the instance";
    // The clip was played with the exclusive flag off, which puts it into the map; the music does
    // not appear there.
    EXPECT_EQ(audio::AudioManager::_playingMutexAudios.size(), 1u);
}

TEST_F(AudioMgrTest, ARestartRunsNoLuaCallbackAndIdsCountOn) {
    mgr->Init();
    audio::EventAudioBehaviour::uuid = 0;
    Run(R"(
        AudioMgr.Instance:PlayMusic("event:/bgm/bgm_start")
        AudioMgr.Instance:PlaySound("event:/baseVersion/UI/ui_reject", function() Debug.Log("finished") end)
    )");
    Wait(0.1);
    // Capturing begins after the plays have started, so the counts below cover the restart itself.
    test::LogCapture log;
    // The restart's order: the service's release, the Lua environment, then the boot object.
    mgr->Release();
    lua::LuaModule::Instance().DisposeEnv();
    engine::Destroy(boot);
    // The frames after the restart give a forgotten player time to end and run its action, so the
    // zero counts mean more than that nothing had happened yet.
    Wait(1.0);
    EXPECT_EQ(log.Count(LogLevel::Info, "finished"), 0u);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0u);
    EXPECT_EQ(AudioMgr::Instance.Get(), nullptr);

    // The next start-up: a new service, the banks accepted once more, the ids going on.
    boot = Make("game_firstscene_go");
    mgr = boot->AddComponent<AudioMgr>();
    mgr->Init();
    // The two plays before the restart took 1 and 2. The new service goes on with 3, so an id held
    // from before cannot match a new play.
    EXPECT_EQ(mgr->PlayMusic(test::kMusicEvent), 3);
}

TEST_F(AudioMgrTest, TheListenerHearsTheMusicMutedAndDucked) {
    mgr->Init();
    mgr->PlayMusic(test::kMusicEvent);
    Wait(0.05);
    const auto full = Heard(0.5);
    EXPECT_NEAR(test::DominantFrequency(full, AudioSystem::kSampleRate), 440.0, 440.0 * 0.02);
    const double fullRms = test::Rms(full);
    EXPECT_GT(fullRms, 0.3);

    mgr->AudioExtend()->PlaySound(test::kShortEvent, true, false);  // 0.5 s, no sound of its own
    // The short wait lets the lower volume reach the mix. The measured 0.3 s then end 0.35 s after
    // the play, well within the 0.5 s of the ducking sound.
    Wait(0.05);
    const double ducked = test::Rms(Heard(0.3));
    EXPECT_NEAR(ducked / fullRms, 0.6, 0.6 * 0.05);
    // Brings the time since the play to 0.65 s, past the end of the sound, so the music must be
    // back at its full level.
    Wait(0.3);
    EXPECT_NEAR(test::Rms(Heard(0.2)) / fullRms, 1.0, 0.05) << "restored when the sound ended";

    mgr->AudioExtend()->set_MusicMute(true);
    Wait(0.05);
    EXPECT_EQ(test::Peak(Heard(0.2)), 0.0f);
}

}  // namespace
