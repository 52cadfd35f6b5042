// The clip back end's own ways: clips load a frame or more after the play, a player is
// busy from the moment it is handed out until its one-shot ends or it is stopped.
#include <gtest/gtest.h>

#include <memory>

#include "audio/support/BackEnds.h"
#include "engine/assets/AudioClip.h"
#include "support/LogCapture.h"

using namespace kelm;
using audio::DefaultAudioBehaviour;
using audio::DefaultAudioBehaviourListCache;
using engine::LogLevel;
using test::kClickClip;
using test::kMusicClip;

namespace {

// The fixture steps the world and the back end by hand at 0.01 s a frame, so frame counts convert
// directly to seconds: Run(20) is 0.2 s of clip time and of player timers.
class ClipBackEndTest : public test::AudioContentTest {
protected:
    void SetUp() override {
        test::AudioContentTest::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it is checked here
        // before Init relies on the started store.
        if (HasFatalFailure()) return;
        extend = std::make_shared<audio::DefaultAudioExtend>();
        extend->Init(Make("AudioRoot")->transform(), {}, 0.4f);
    }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) {
            Step(0.01);
            extend->LateUpdate(0.01f, 0.0f);
        }
    }
    DefaultAudioBehaviour* Player(int32_t id) { return test::ClipBackEnd::Listed(*extend, id); }

    std::shared_ptr<audio::DefaultAudioExtend> extend;
};

TEST_F(ClipBackEndTest, SoundsOfOneFrameGetPlayersOfTheirOwn) {
    const int32_t a = extend->PlaySound(kClickClip, false, false);
    const int32_t b = extend->PlaySound(kClickClip, false, false);
    ASSERT_NE(Player(a), nullptr);
    ASSERT_NE(Player(b), nullptr);
    EXPECT_NE(Player(a), Player(b));
    EXPECT_FALSE(Player(a)->audioSource->isPlaying()) << "the clip is still loading";
    Run(1);
    EXPECT_TRUE(Player(a)->audioSource->isPlaying());
    EXPECT_TRUE(Player(b)->audioSource->isPlaying());
}

TEST_F(ClipBackEndTest, AnEndedOneShotFreesItsPlayerAndItsTimerStops) {
    int ends = 0;
    const int32_t a = extend->PlaySound(kClickClip, false, false);
    DefaultAudioBehaviour* player = Player(a);
    player->PlayFinishCallBack(audio::AudioAction(std::function<void()>([&] { ++ends; })));
    // 0.2 s is twice the 0.1 s click, which leaves room for the frame the load takes.
    Run(20);
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(player->IsFree());
    Run(40);
    EXPECT_EQ(ends, 1) << "no timer runs on an ended player";
    extend->PlaySound(kClickClip, false, false);
    // A size of one proves the reuse: had the ended player still counted as busy, this play would
    // have added a second one.
    EXPECT_EQ(DefaultAudioBehaviourListCache::AudioCache.size(), 1u) << "the free player is taken again";

    // Stopped: the timer stops too.
    const int32_t b = extend->PlaySound(kMusicClip, false, false);
    player = Player(b);
    // Lets the load finish, so that the stop below meets a sounding clip and not a pending load.
    Run(5);
    player->PlayFinishCallBack(audio::AudioAction(std::function<void()>([&] { ++ends; })));
    // The stop itself runs the finish action: the count goes from 1 to 2 with no frame in between.
    extend->StopSound(b);
    EXPECT_EQ(ends, 2);
    // 1.5 s outlasts the 1 s clip, so a timer left running would raise the count to 3.
    Run(150);
    EXPECT_EQ(ends, 2);
}

TEST_F(ClipBackEndTest, ResumeGoesOnOnlyFromAPause) {
    const int32_t a = extend->PlaySound(kClickClip, false, false);
    DefaultAudioBehaviour* player = Player(a);
    // At most 0.03 s of the 0.1 s click has played, so the pause lands in the middle of the clip.
    Run(3);
    extend->PauseSound(a, true);
    // Three times the clip's length: a timer that ran on through the pause would have freed the
    // player by now.
    Run(30);
    EXPECT_FALSE(player->audioSource->isPlaying());
    EXPECT_FALSE(player->IsFree()) << "a paused sound holds its player";
    extend->PauseSound(a, false);
    EXPECT_TRUE(player->audioSource->isPlaying());
    Run(20);
    EXPECT_TRUE(player->IsFree());
    player->SetPaused(false);  // an ended clip is not played again
    EXPECT_FALSE(player->audioSource->isPlaying());
}

TEST_F(ClipBackEndTest, AStopDuringTheLoadAndANewerPlayWinOverTheLoad) {
    const int32_t a = extend->PlaySound(kMusicClip, false, false);
    DefaultAudioBehaviour* player = Player(a);
    // No frame has run since the play, so the load is still pending when the stop arrives.
    extend->StopSound(a);
    Run(3);
    EXPECT_FALSE(player->audioSource->isPlaying()) << "the stop cancelled the load";

    DefaultAudioBehaviour* music = extend->MusicAudio();
    extend->PlayMusic(kMusicClip, true, 0.0f);
    // Both loads are pending at once; whichever finishes last, the player must end up with the
    // clip asked for last.
    extend->PlayMusic(kClickClip, true, 0.0f);
    Run(2);
    ASSERT_NE(music->audioSource->clip(), nullptr);
    // The loaded clip carries its path in lower case, so the name differs from kClickClip in case
    // alone.
    EXPECT_EQ(music->audioSource->clip()->name(), "audio/baseversion/ui/ui_click_common");
}

TEST_F(ClipBackEndTest, AMissingClipLeavesThePlayerFreeWithAWarning) {
    test::LogCapture log;
    // An id and a listed player are handed out before the load can fail, which is why the player
    // can be looked up here.
    const int32_t a = extend->PlaySound("Audio/none", false, false);
    DefaultAudioBehaviour* player = Player(a);
    Run(2);
    EXPECT_TRUE(player->IsFree());
    EXPECT_EQ(log.Count(LogLevel::Warning, "DefaultAudioBehaviour: no clip at Audio/none; the player stays free"), 1u);
}

TEST_F(ClipBackEndTest, MusicWaitsForItsDelay) {
    extend->PlayMusic(kMusicClip, false, 0.2f);
    Run(10);
    DefaultAudioBehaviour* music = extend->MusicAudio();
    EXPECT_FLOAT_EQ(music->audioSource->time(), 0.0f);
    // 0.3 s in all, less the 0.2 s delay, leaves about 0.1 s of playback; the 0.05 bound below
    // allows for load frames.
    Run(20);
    EXPECT_GT(music->audioSource->time(), 0.05f);
    // The finish time counts the delay too: 0.2 s of waiting plus the 1 s clip.
    EXPECT_FLOAT_EQ(music->playFinishTime, 1.2f);
}

}  // namespace
