#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/assets/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "support/TestAudio.h"
#include "support/WorldFixture.h"

using namespace kelm::engine;
using kelm::test::LogCapture;

namespace {

constexpr int kRate = AudioSystem::kSampleRate;

// A source with a 440 Hz clip of `seconds`, and the mix captured from the first step on.
class AudioSourceTest : public kelm::test::WorldTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(AudioSystem::HasMixer());
        source = Make("speaker")->AddComponent<AudioSource>();
        clip = Clip(440.0, 1.0);
        source->set_clip(clip.get());
        AudioSystem::BeginCapture();
    }
    void TearDown() override { AudioSystem::EndCapture(); }

    std::unique_ptr<AudioClip> Clip(double hz, double seconds) {
        std::string error;
        auto c = AudioClip::FromWav("tone", kelm::test::SineWav(hz, seconds, kRate, 1, 0.5), &error);
        EXPECT_NE(c, nullptr) << error;
        return c;
    }
    // Steps `seconds` in frames of 1/100 s and returns what was mixed meanwhile.
    std::vector<float> Run(double seconds) {
        AudioSystem::EndCapture();
        AudioSystem::BeginCapture();
        Frames(static_cast<int>(std::lround(seconds * 100)), 0.01);
        return AudioSystem::EndCapture();
    }
    static std::vector<float> Slice(const std::vector<float>& mix, size_t from, size_t to) {
        to = std::min(to, mix.size() / 2);
        from = std::min(from, to);
        return std::vector<float>(mix.begin() + 2 * from, mix.begin() + 2 * to);
    }

    AudioSource* source = nullptr;
    std::unique_ptr<AudioClip> clip;
};

TEST_F(AudioSourceTest, ATonePlaysAtItsPitchAndVolume) {
    source->Play();
    const auto loud = Run(0.5);
    ASSERT_EQ(loud.size(), 2u * kRate / 2);
    EXPECT_NEAR(kelm::test::DominantFrequency(loud, kRate), 440.0, 440.0 * 0.02);
    EXPECT_NEAR(kelm::test::Peak(loud), 0.5f, 0.01f);

    source->set_volume(0.25f);
    const auto quiet = Run(0.2);
    EXPECT_NEAR(kelm::test::Rms(Slice(quiet, kRate / 20, kRate / 5)) / kelm::test::Rms(loud), 0.25, 0.25 * 0.05);

    source->set_mute(true);
    EXPECT_EQ(kelm::test::Peak(Slice(Run(0.1), kRate / 100, kRate / 10)), 0.0f);
    EXPECT_TRUE(source->isPlaying());  // muted, not stopped
}

TEST_F(AudioSourceTest, VolumesOutsideTheRangeMixClamped) {
    struct Case {
        float volume;
        float peak;
    } cases[] = {{-0.5f, 0.0f}, {std::nanf(""), 0.0f}, {4.0f, 0.5f}};
    source->set_loop(true);
    source->Play();
    for (const auto& c : cases) {
        source->set_volume(c.volume);
        EXPECT_NEAR(kelm::test::Peak(Slice(Run(0.1), kRate / 50, kRate / 10)), c.peak, 0.01f) << c.volume;
        EXPECT_TRUE(std::isnan(c.volume) ? std::isnan(source->volume()) : source->volume() == c.volume);
    }
}

TEST_F(AudioSourceTest, DelaysAreSampleAccurate) {
    source->Play(uint64_t{441});  // samples at the clip's rate
    EXPECT_TRUE(source->isPlaying());
    auto mix = Run(0.02);
    EXPECT_EQ(kelm::test::Peak(Slice(mix, 0, 441)), 0.0f);
    EXPECT_GT(kelm::test::Peak(Slice(mix, 441, 446)), 0.0f);

    source->Stop();
    source->PlayDelayed(0.015f);
    mix = Run(0.02);
    EXPECT_EQ(kelm::test::Peak(Slice(mix, 0, 661)), 0.0f);
    EXPECT_GT(kelm::test::Peak(Slice(mix, 662, 670)), 0.0f);
}

TEST_F(AudioSourceTest, PauseKeepsThePlaceAndAPlayResumesFromIt) {
    source->Play();
    Run(0.3);
    EXPECT_NEAR(source->time(), 0.3f, 1e-3f);
    source->Pause();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(kelm::test::Peak(Slice(Run(0.2), 64, kRate / 5)), 0.0f);
    EXPECT_NEAR(source->time(), 0.3f, 1e-3f);
    source->Play();  // from where it paused, not from the start
    Run(0.1);
    EXPECT_NEAR(source->time(), 0.4f, 1e-3f);
    source->Play();  // playing: starts again
    Run(0.1);
    EXPECT_NEAR(source->time(), 0.1f, 1e-3f);
}

TEST_F(AudioSourceTest, OneShotsEndAndLoopsGoOn) {
    clip = Clip(440.0, 0.1);
    source->set_clip(clip.get());
    source->Play();
    auto mix = Run(0.2);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(kelm::test::Peak(Slice(mix, kRate / 10 + 32, kRate / 5)), 0.0f);

    source->set_loop(true);
    source->Play();
    mix = Run(0.25);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.05f, 1e-3f);
    EXPECT_GT(kelm::test::Peak(Slice(mix, kRate / 5, kRate / 4)), 0.4f);
}

TEST_F(AudioSourceTest, GoneClipsDisabledSourcesAndMissingClipsFallSilent) {
    AudioClip* adopted = world->Adopt(Clip(440.0, 1.0));
    source->set_clip(adopted);
    source->set_loop(true);
    source->Play();
    Run(0.05);
    DestroyImmediate(adopted);
    Run(0.02);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(kelm::test::Peak(Run(0.05)), 0.0f);

    clip = Clip(440.0, 1.0);
    source->set_clip(clip.get());
    source->Play();
    source->set_enabled(false);
    EXPECT_FALSE(source->isPlaying());
    LogCapture log;
    source->Play();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(log.Count(LogLevel::Warning, "disabled, cannot play"), 1u);
    source->set_enabled(true);
    source->set_clip(nullptr);
    source->Play();
    EXPECT_EQ(log.Count(LogLevel::Warning, "no clip to play"), 1u);
}

TEST_F(AudioSourceTest, TheMixIsRenderedFromUnscaledTime) {
    world->time().set_timeScale(0.0f);
    source->Play();
    const auto mix = Run(0.1);
    EXPECT_EQ(mix.size(), 2u * kRate / 10);
    EXPECT_NEAR(source->time(), 0.1f, 1e-3f);
}

TEST_F(AudioSourceTest, TheOutputFileHoldsWhatWasMixed) {
    kelm::test::TempDir dir;
    ASSERT_TRUE(AudioSystem::OpenOutputFile(dir / "out.wav"));
    source->Play();
    Run(0.25);
    const auto summary = AudioSystem::CloseOutputFile();
    ASSERT_TRUE(summary.ok);
    EXPECT_EQ(summary.frames, kRate / 4);
    EXPECT_NEAR(summary.peak, 0.5f, 0.01f);
    EXPECT_FALSE(dir.Exists("out.wav.part"));
    std::string error;
    // The file reads back as a clip of the same length.
    const std::string text = dir.Read("out.wav");
    auto back = AudioClip::FromWav("back", Bytes(text.begin(), text.end()), &error);
    ASSERT_NE(back, nullptr) << error;
    EXPECT_EQ(back->samples(), kRate / 4);
    EXPECT_EQ(back->channels(), 2);

    LogCapture log;
    EXPECT_FALSE(AudioSystem::OpenOutputFile(dir / "no/such/folder/out.wav"));
    EXPECT_FALSE(AudioSystem::CloseOutputFile().ok);
    EXPECT_EQ(log.Count(LogLevel::Error), 2u);
}

}  // namespace
