// The clip manager: its clamped volumes, the exclusive and pooled sources, delays in
// samples, and its pool of six idle sources.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "audio/AudioManager.h"
#include "audio/support/AudioContent.h"
#include "engine/assets/AudioClip.h"
#include "support/LogCapture.h"

using namespace kelm;
using audio::AudioManager;
using engine::AudioSource;
using engine::AudioSystem;
using engine::LogLevel;

namespace {

// The tests play clips by path through an AudioManager component and look at the static state
// behind it: a music source, one exclusive clip source, a map of pooled sources by name and the
// pool they return to. A pooled clip moves from the pool into the map and back once its length has
// passed, so the tests must let frames run to see it return. Volumes and mutes are written through
// the component and read back from the sources. Destroying the component ends the statics as well.
constexpr const char* kTone = "Audio/tone.wav";    // 1 s
constexpr const char* kClick = "Audio/click.wav";  // 0.1 s

class AudioManagerTest : public test::AudioContentTest {
protected:
    void SetUp() override {
        test::AudioContentTest::SetUp();
        if (HasFatalFailure()) return;
        manager = Make("Sounds")->AddComponent<AudioManager>();
    }
    // Turns seconds into frames of 0.01 s. Adding 0.5 before the cast rounds to the nearest frame,
    // so 0.15 s gives 15 frames even if the product comes out slightly below 15.
    void Wait(double seconds) { Frames(static_cast<int>(seconds * 100 + 0.5), 0.01); }
    // Looks the name up with find, since operator[] would insert an empty entry and change the map
    // under test. Null means that no source is listed under this name.
    static AudioSource* Pooled(const std::string& name) {
        auto it = AudioManager::_playingMutexAudios.find(name);
        return it == AudioManager::_playingMutexAudios.end() ? nullptr : it->second.Get();
    }

    AudioManager* manager = nullptr;
};

// Values outside 0 to 1 are cut to the nearer end: 1.5 is stored as 1.0 and -0.2 as 0.0. The music
// source is checked too, as the clamped value has to reach it at once.
TEST_F(AudioManagerTest, VolumesAreClampedAndResetByCleanAudios) {
    struct Case {
        float written, stored;
    } cases[] = {{1.5f, 1.0f}, {-0.2f, 0.0f}, {0.3f, 0.3f}};
    for (const auto& c : cases) {
        manager->set_MusicVolume(c.written);
        manager->set_SoundVolume(c.written);
        EXPECT_FLOAT_EQ(manager->MusicVolume(), c.stored) << c.written;
        EXPECT_FLOAT_EQ(manager->SoundVolume(), c.stored) << c.written;
        EXPECT_FLOAT_EQ(AudioManager::musicAudio->volume(), c.stored);
    }
    manager->set_MusicMute(true);
    manager->set_ClipMute(true);
    // Puts an entry into the map, so that finding it empty after CleanAudios proves something.
    manager->PlayClip(kTone, 1, false);
    manager->CleanAudios();
    EXPECT_FLOAT_EQ(manager->MusicVolume(), 1.0f);
    EXPECT_FLOAT_EQ(manager->SoundVolume(), 1.0f);
    EXPECT_FALSE(manager->MusicMute());
    EXPECT_FALSE(manager->ClipMute());
    EXPECT_TRUE(AudioManager::_playingMutexAudios.empty());
}

TEST_F(AudioManagerTest, TheExclusiveSourcePlaysTheNewestClip) {
    manager->PlayClip(kTone);
    EXPECT_EQ(manager->_oldOrder, 0) << "order 1000 never passes the start value";
    EXPECT_TRUE(AudioManager::clipAudio->isPlaying());
    manager->PlayClip(kClick);
    EXPECT_EQ(AudioManager::clipAudio->clip()->name(), "click");
    // With 5 stored, an order of 3 replaces it, whereas 1000 left the 0 alone: a lower number is
    // taken over, a higher one is not. The clip changes in both cases, so the order does not keep
    // a newer clip from playing.
    manager->_oldOrder = 5;
    manager->PlayClip(kTone, 3, true);
    EXPECT_EQ(manager->_oldOrder, 3);
    EXPECT_EQ(AudioManager::clipAudio->clip()->name(), "tone");
}

TEST_F(AudioManagerTest, PooledClipsPlayOncePerNameUntilTheirLengthHasPassed) {
    manager->PlayClip(kClick, 1, false);
    AudioSource* first = Pooled(kClick);
    ASSERT_NE(first, nullptr);
    manager->PlayClip(kClick, 1, false);  // listed: nothing more
    // The second play of a listed name must not swap the source, as the pointer taken earlier is
    // used for the rest of this test.
    EXPECT_EQ(Pooled(kClick), first);

    // Volume and mute reach pooled sources at once, the exclusive one at its next play.
    manager->PlayClip(kTone);
    manager->set_SoundVolume(0.5f);
    manager->set_ClipMute(true);
    EXPECT_FLOAT_EQ(first->volume(), 0.5f);
    EXPECT_TRUE(first->mute());
    EXPECT_FLOAT_EQ(AudioManager::clipAudio->volume(), 1.0f);
    manager->PlayClip(kTone);
    EXPECT_FLOAT_EQ(AudioManager::clipAudio->volume(), 0.5f);

    manager->StopClip(kClick);
    EXPECT_FALSE(first->isPlaying());
    EXPECT_EQ(Pooled(kClick), first) << "still listed until the clip's length has passed";
    // The wait is longer than the 0.1 s of the clip, which is what frees the entry; stopping the
    // clip earlier did not.
    Wait(0.15);
    EXPECT_EQ(Pooled(kClick), nullptr);
    EXPECT_EQ(AudioManager::audioPool->Count(), 1u) << "back in the pool";
    manager->PlayClip(kClick, 1, false);
    EXPECT_EQ(Pooled(kClick), first) << "taken from the pool again";
}

TEST_F(AudioManagerTest, AMissingClipTakesNoSource) {
    test::LogCapture log;
    manager->PlayClip("Audio/none.wav", 1, false);
    EXPECT_TRUE(AudioManager::_playingMutexAudios.empty());
    // Zero idle sources shows that none was made and then handed back; the clip is looked up
    // before a source is taken.
    EXPECT_EQ(AudioManager::audioPool->Count(), 0u);
    EXPECT_EQ(log.Count(LogLevel::Warning, "PlayClip: no clip Audio/none.wav"), 1u);
    manager->PlayClip("Audio/none.wav");  // the exclusive source has nothing to play
    EXPECT_FALSE(AudioManager::clipAudio->isPlaying());
}

// A delay of 4410 samples at 44100 per second is 0.1 s, half of the 0.2 s captured. The capture
// starts before the first frame after the play, so the silence is measured from its beginning.
TEST_F(AudioManagerTest, MusicWaitsItsDelayInSamples) {
    manager->PlayMusic(kTone, false, 4410);  // 0.1 s at the clip's 44.1 kHz
    AudioSystem::BeginCapture();
    Wait(0.2);
    const auto mix = AudioSystem::EndCapture();
    // Twenty frames of 0.01 s give 8820 sample frames, and each holds two values, one per channel.
    // That is why the offsets below are doubled.
    ASSERT_EQ(mix.size(), 2u * 8820);
    EXPECT_EQ(test::Peak(std::vector<float>(mix.begin(), mix.begin() + 2 * 4410)), 0.0f);
    EXPECT_GT(test::Peak(std::vector<float>(mix.begin() + 2 * 4411, mix.begin() + 2 * 4420)), 0.0f);
    EXPECT_TRUE(AudioManager::musicAudio->isPlaying());
    EXPECT_TRUE(AudioManager::musicAudio->loop() == false);
    manager->PlayMusic(kTone);
    EXPECT_TRUE(AudioManager::musicAudio->loop());
}

TEST_F(AudioManagerTest, ThePoolKeepsSixIdleSourcesAndDestroysTheSeventh) {
    std::vector<engine::Ref<AudioSource>> taken;
    // Seven sources are out at the same time, so the pool has to make seven. The Refs kept in
    // taken can still be asked whether their source is alive after it has been destroyed.
    for (int i = 0; i < 7; ++i) taken.push_back(AudioManager::audioPool->GetObject());
    for (auto& s : taken) AudioManager::audioPool->PutObject(s);
    EXPECT_EQ(AudioManager::audioPool->Count(), 6u);
    Step();
    EXPECT_FALSE(taken[6].IsAlive());
    for (int i = 0; i < 6; ++i) EXPECT_TRUE(taken[i].IsAlive());

    EXPECT_THROW(
        {
            try {
                audio::AudioPool<int>(
                    nullptr, [](int) {}, 5);
            } catch (const std::invalid_argument& e) {
                EXPECT_NE(std::string(e.what()).find("objectGenerator"), std::string::npos);
                // Rethrown so that the outer EXPECT_THROW still sees the exception; the inner
                // catch is there to check that the message names the argument.
                throw;
            }
        },
        std::invalid_argument);
    EXPECT_THROW(audio::AudioPool<int>([] { return 1; }, nullptr, 5), std::invalid_argument);
}

TEST_F(AudioManagerTest, TheStaticsGoWithTheirComponent) {
    EXPECT_EQ(AudioManager::getInstance(), manager);
    // DestroyImmediate takes effect within the call, so the statics can be checked without running
    // a frame first.
    engine::DestroyImmediate(manager->gameObject());
    EXPECT_EQ(AudioManager::getInstance(), nullptr);
    EXPECT_FALSE(AudioManager::musicAudio.IsAlive());
    EXPECT_EQ(AudioManager::audioPool, nullptr);
    EXPECT_TRUE(AudioManager::_playingMutexAudios.empty());
}

}  // namespace
