// The event back end's own ways: delays that let the old music play on, the caller's
// action kept through ducking, banks, parameters and paths no bank lists.
#include <gtest/gtest.h>

#include <memory>

#include "audio/support/BackEnds.h"
#include "support/LogCapture.h"
#include "support/TestImages.h"

using namespace kelm;
using audio::EventAudioBehaviour;
using engine::EventSystem;
using engine::LogLevel;
using engine::PlaybackState;
using test::kClickEvent;
using test::kMusicEvent;
using test::kShortEvent;

namespace {

class EventBackEndTest : public test::AudioContentTest {
protected:
    void SetUp() override {
        test::AudioContentTest::SetUp();
        if (HasFatalFailure()) return;
        extend = std::make_shared<audio::EventAudioExtend>();
        test::EventBackEnd::Init(*extend, Make("AudioRoot")->transform());
    }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) {
            Step(0.01);
            extend->LateUpdate(0.01f, 0.0f);
        }
    }

    std::shared_ptr<audio::EventAudioExtend> extend;
};

TEST_F(EventBackEndTest, DelayedMusicLetsTheOldPlayOnAndHoldsItsPlayer) {
    extend->PlayMusic(kMusicEvent, true, 0.0f);
    Run(5);
    EventAudioBehaviour* music = extend->MusicEvent();
    // A handle of its own to the first instance, so its fate can still be checked once the player
    // has moved on to another.
    const engine::EventInstance old = music->instanceCache;
    extend->PlayMusic(kShortEvent, false, 0.3f);
    EXPECT_FALSE(music->IsFree()) << "waiting on its delay";
    // 0.2 s of the 0.3 s delay: the player is already held for the new event but still carries the
    // old instance.
    Run(20);
    EXPECT_EQ(music->instanceCache, old);
    EXPECT_EQ(old.playbackState(), PlaybackState::Playing);
    // 0.35 s in all, just past the delay, so the switch has happened.
    Run(15);
    // The old instance is released at the switch, not merely stopped; a stopped one could still be
    // valid.
    EXPECT_FALSE(old.isValid());
    EXPECT_EQ(music->audioId, kShortEvent);

    // A paused player's delay does not advance.
    extend->PlayMusic(kMusicEvent, true, 0.2f);
    extend->PauseAllMusic(true);
    // 0.5 s is well over the 0.2 s delay, so the delay would be finished if pausing did not hold
    // it.
    Run(50);
    EXPECT_TRUE(music->delay > 0 && !music->delayFinish);
}

TEST_F(EventBackEndTest, DuckingRestoresTheMusicThenRunsTheCallersAction) {
    extend->PlayMusic(kMusicEvent, true, 0.0f);
    std::vector<float> seen;
    EventAudioBehaviour* music = extend->MusicEvent();
    // The action records the music volume at the moment it runs, which is what reveals the order
    // of restore and action.
    const int32_t id =
        extend->PlaySound(kClickEvent, false, false,
                          audio::AudioAction(std::function<void()>([&] { seen.push_back(music->musicVolume); })));
    extend->OnReduceMusic(test::EventBackEnd::Listed(*extend, id));
    // Full volume 1 less the 0.4 given to Init.
    EXPECT_FLOAT_EQ(music->musicVolume, 0.6f);
    Run(20);
    // One entry of 1.0 shows two things: the action ran once, and the volume was back before it.
    // Run before the restore, it would have recorded 0.6.
    EXPECT_EQ(seen, std::vector<float>{1.0f});
}

TEST_F(EventBackEndTest, PathsNoBankListsStaySilentAndBanksComeAndGo) {
    const int32_t id = extend->PlaySound("event:/nowhere", false, false);
    EXPECT_GT(id, 0);
    // Either outcome is accepted, no listed player or a listed one that is free. The null test
    // comes first so that IsFree is not called on a missing player.
    EXPECT_TRUE(test::EventBackEnd::Listed(*extend, id) == nullptr ||
                test::EventBackEnd::Listed(*extend, id)->IsFree());

    test::LogCapture log;
    extend->LoadBank(nullptr);
    EXPECT_EQ(log.Count(LogLevel::Warning, "EventAudioExtend.LoadBank: no bank asset"), 1u);
    engine::TextAsset* extra = resources::ResMgr::LoadTextAsset("VuxoResources/Extra.bytes");
    // Of the project's banks, Extra alone lists "event:/extra", so the path's presence follows
    // this load and the unload after it.
    extend->LoadBank(extra);
    EXPECT_TRUE(EventSystem::IsEventListed("event:/extra"));
    extend->UnloadBank(extra);
    EXPECT_FALSE(EventSystem::IsEventListed("event:/extra"));
}

TEST_F(EventBackEndTest, ParametersGoToTheMiddleware) {
    const char* bank = R"({"kelmBank": 1, "bank": "P", "parameters": [{"name": "Area", "labels": ["Out", "In"]},
                          {"name": "Speed", "max": 10}]})";
    EventSystem::LoadBank(test::ToBytes(bank));
    // Starts outside both parameters' expected values, so a read that wrote nothing would fail the
    // check.
    float value = -1.0f;
    // A label is turned into its position in the bank's list: "Out" is 0 and "In" is 1.
    extend->SetParameter("Area", std::string("In"));
    EventSystem::GetParameterByName("Area", &value);
    EXPECT_FLOAT_EQ(value, 1.0f);
    extend->SetParameter("Speed", 4.5f);
    EventSystem::GetParameterByName("Speed", &value);
    EXPECT_FLOAT_EQ(value, 4.5f);
}

}  // namespace
