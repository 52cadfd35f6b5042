#include <gtest/gtest.h>

#include <string>

#include "engine/assets/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/events/EventBank.h"
#include "engine/audio/events/EventSystem.h"
#include "engine/content/AssetBundle.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "support/TestAudio.h"
#include "support/TestImages.h"
#include "support/WorldFixture.h"

using namespace kelm::engine;
using kelm::test::LogCapture;
using kelm::test::ToBytes;

namespace {

// The bank "Sfx": a 0.5 s click, an endless hum that plays the bundle's tone, a knob
// and a labelled zone.
const char* kSfx = R"({"kelmBank": 1, "bank": "Sfx",
  "events": [{"path": "event:/ui/click", "length": 0.5},
             {"path": "event:/amb/hum", "length": "endless", "clip": {"$asset": ["sfx", "clip", "tone"]}}],
  "parameters": [{"name": "Knob", "min": 0, "max": 10, "seekSpeed": 4},
                 {"name": "Zone", "labels": ["Outer", "Inner"]}]})";

class EventSystemTest : public kelm::test::WorldTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(WriteBundleFile(dir / "sfx.bundle", "sfx", {},
                                    {{"clip/tone", kelm::test::SineWav(440.0, 0.5, AudioSystem::kSampleRate)}}));
        ASSERT_NE(AssetBundle::LoadFromFile(dir / "sfx.bundle"), nullptr);
    }
    void TearDown() override {
        EventSystem::Reset();
        AssetBundle::UnloadAllAssetBundles(true);
    }

    kelm::test::TempDir dir;
};

TEST(EventBank, MalformedBanksAreRefusedWithTheirFault) {
    struct Case {
        const char* text;
        const char* fault;
    } cases[] = {
        {"not json", "not a JSON object"},
        {R"({"bank": "A"})", "format 1"},
        {R"({"kelmBank": 2, "bank": "A"})", "format 1"},
        {R"({"kelmBank": 1})", "no \"bank\" name"},
        {R"({"kelmBank": 1, "bank": "A", "events": [{"length": 1}]})", "no \"path\""},
        {R"({"kelmBank": 1, "bank": "A", "events": [{"path": "ui/click", "length": 1}]})", "does not begin with"},
        {R"({"kelmBank": 1, "bank": "A", "events": [{"path": "event:/a"}]})", "no \"length\""},
        {R"({"kelmBank": 1, "bank": "A", "events": [{"path": "event:/a", "length": -1}]})", "positive number"},
        {R"({"kelmBank": 1, "bank": "A", "events": [{"path": "event:/a", "length": 1},
            {"path": "event:/a", "length": 2}]})",
         "listed twice"},
        {R"({"kelmBank": 1, "bank": "A", "events": [{"path": "event:/a", "length": 1, "clip": "Audio/a.wav"}]})",
         "asset reference"},
        {R"({"kelmBank": 1, "bank": "A", "events": [{"path": "event:/a", "length": 1,
            "clip": {"$asset": ["b", "text", "a"]}}]})",
         "not a clip"},
        {R"({"kelmBank": 1, "bank": "A", "parameters": [{"name": "P", "min": 2, "max": 1}]})", "below"},
        {R"({"kelmBank": 1, "bank": "A", "parameters": [{"name": "P", "labels": ["x", "x"]}]})", "distinct"},
        {R"({"kelmBank": 1, "bank": "A", "parameters": [{"name": "P", "seekSpeed": -1}]})", "negative"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(EventBank::Parse(ToBytes(c.text), &error)) << c.text;
        EXPECT_NE(error.find(c.fault), std::string::npos) << c.text << " -> " << error;
    }
    LogCapture log;
    EXPECT_EQ(EventSystem::LoadBank(ToBytes("{}")), EventResult::BankInvalid);
    EXPECT_EQ(log.Count(LogLevel::Warning, "events: bank refused"), 1u);
}

TEST_F(EventSystemTest, PathsAreValidWhileABankListsThem) {
    EXPECT_FALSE(EventSystem::CreateInstance("event:/ui/click").isValid());
    ASSERT_EQ(EventSystem::LoadBank(ToBytes(kSfx)), EventResult::Ok);
    EventInstance click = EventSystem::CreateInstance("event:/ui/click");
    EXPECT_TRUE(click.isValid());
    EXPECT_FALSE(EventSystem::CreateInstance("event:/UI/click").isValid());
    // A second load of a loaded bank (as after a restart) is accepted and lists it once.
    EXPECT_EQ(EventSystem::LoadBank(ToBytes(kSfx)), EventResult::Ok);
    EXPECT_EQ(EventSystem::LoadedBanks(), std::vector<std::string>{"Sfx"});

    EXPECT_EQ(EventSystem::UnloadBank(ToBytes(kSfx)), EventResult::Ok);
    EXPECT_FALSE(click.isValid());
    EXPECT_FALSE(EventSystem::IsEventListed("event:/ui/click"));
    EXPECT_EQ(EventSystem::UnloadBank(ToBytes(kSfx)), EventResult::BankNotLoaded);
    EXPECT_EQ(click.start(), EventResult::InvalidHandle);
    EXPECT_EQ(click.playbackState(), PlaybackState::Stopped);
}

TEST_F(EventSystemTest, SampleDataLoadsOnALaterFrameOrWhenWaitedFor) {
    ASSERT_EQ(EventSystem::LoadBank(ToBytes(kSfx)), EventResult::Ok);
    EXPECT_TRUE(EventSystem::SampleLoadingPending());
    Step();
    EXPECT_FALSE(EventSystem::SampleLoadingPending());

    EventSystem::Reset();
    ASSERT_EQ(EventSystem::LoadBank(ToBytes(kSfx)), EventResult::Ok);
    EventSystem::WaitForSampleLoading();
    EXPECT_FALSE(EventSystem::SampleLoadingPending());
}

TEST_F(EventSystemTest, InstancesAdvanceWithTheFrames) {
    ASSERT_EQ(EventSystem::LoadBank(ToBytes(kSfx)), EventResult::Ok);
    EventInstance click = EventSystem::CreateInstance("event:/ui/click");
    EXPECT_EQ(click.playbackState(), PlaybackState::Stopped);
    click.start();
    EXPECT_EQ(click.playbackState(), PlaybackState::Starting);
    Frames(10, 0.01);
    EXPECT_EQ(click.playbackState(), PlaybackState::Playing);
    // Paused time does not count toward the length.
    click.setPaused(true);
    Frames(100, 0.01);
    EXPECT_EQ(click.playbackState(), PlaybackState::Playing);
    click.setPaused(false);
    Frames(39, 0.01);
    EXPECT_EQ(click.playbackState(), PlaybackState::Playing);
    Frames(2, 0.01);
    EXPECT_EQ(click.playbackState(), PlaybackState::Stopped);
    EXPECT_TRUE(click.isValid());

    // Released while playing: gone once it stops.
    click.start();
    click.release();
    EXPECT_TRUE(click.isValid());
    click.stop();
    EXPECT_FALSE(click.isValid());

    EventInstance hum = EventSystem::CreateInstance("event:/amb/hum");
    hum.start();
    Frames(500, 0.01);
    EXPECT_EQ(hum.playbackState(), PlaybackState::Playing);
    hum.stop();
    EXPECT_EQ(hum.playbackState(), PlaybackState::Stopped);
    hum.release();
    EXPECT_EQ(EventSystem::InstanceCount(), 0u);
}

TEST_F(EventSystemTest, AnEventsClipIsHeardAtTheInstancesVolume) {
    ASSERT_EQ(EventSystem::LoadBank(ToBytes(kSfx)), EventResult::Ok);
    EventInstance hum = EventSystem::CreateInstance("event:/amb/hum");
    hum.start();
    hum.setVolume(0.5f);
    AudioSystem::BeginCapture();
    Frames(100, 0.01);  // longer than the clip: endless events loop it
    auto mix = AudioSystem::EndCapture();
    EXPECT_NEAR(kelm::test::DominantFrequency(mix, AudioSystem::kSampleRate), 440.0, 9.0);
    EXPECT_NEAR(kelm::test::Peak(std::vector<float>(mix.end() - 4410, mix.end())), 0.25f, 0.01f);
    hum.setPaused(true);
    AudioSystem::BeginCapture();
    Frames(10, 0.01);
    mix = AudioSystem::EndCapture();
    EXPECT_EQ(kelm::test::Peak(std::vector<float>(mix.begin() + 256, mix.end())), 0.0f);
}

TEST_F(EventSystemTest, ParametersMoveAtTheirSeekSpeed) {
    float value = -1, target = -1;
    EXPECT_EQ(EventSystem::SetParameterByName("Knob", 1), EventResult::ParameterNotFound);
    ASSERT_EQ(EventSystem::LoadBank(ToBytes(kSfx)), EventResult::Ok);
    EXPECT_EQ(EventSystem::SetParameterByName("Knob", 8), EventResult::Ok);
    EventSystem::GetParameterByName("Knob", &value, &target);
    EXPECT_FLOAT_EQ(value, 0.0f);
    EXPECT_FLOAT_EQ(target, 8.0f);
    Frames(50, 0.01);  // 4 per second
    EventSystem::GetParameterByName("Knob", &value);
    EXPECT_NEAR(value, 2.0f, 1e-4f);
    EventSystem::SetParameterByName("Knob", 50, true);  // clamped, at once
    EventSystem::GetParameterByName("Knob", &value);
    EXPECT_FLOAT_EQ(value, 10.0f);

    EXPECT_EQ(EventSystem::SetParameterByNameWithLabel("Zone", "Inner"), EventResult::Ok);
    EventSystem::GetParameterByName("Zone", &value);
    EXPECT_FLOAT_EQ(value, 1.0f);
    EXPECT_EQ(EventSystem::SetParameterByNameWithLabel("Zone", "Nowhere"), EventResult::LabelNotFound);
    EventSystem::UnloadBank(ToBytes(kSfx));
    EXPECT_EQ(EventSystem::GetParameterByName("Zone", &value), EventResult::ParameterNotFound);
}

TEST_F(EventSystemTest, AClipThatDoesNotLoadLeavesTheEventSilent) {
    const char* bank = R"({"kelmBank": 1, "bank": "Lost", "events": [{"path": "event:/lost", "length": 1,
                           "clip": {"$asset": ["sfx", "clip", "missing"]}}]})";
    LogCapture log;
    ASSERT_EQ(EventSystem::LoadBank(ToBytes(bank), true), EventResult::Ok);
    EXPECT_EQ(log.Count(LogLevel::Warning, "event:/lost of bank Lost plays without sound"), 1u);
    EventInstance lost = EventSystem::CreateInstance("event:/lost");
    EXPECT_EQ(lost.start(), EventResult::Ok);
    Frames(50, 0.01);
    EXPECT_EQ(lost.playbackState(), PlaybackState::Playing);
}

}  // namespace
