#pragma once
// A content project with banks and clips for the audio tests, packed by kelm-pack into the
// app folder, and the store and Lua started on it.
//
// Bundles: the master banks and two banks named "Extra" (one under "DynamicRes/"), whose
// events play the bundle clips "Audio/tone.wav" (440 Hz, 1 s) and "Audio/click.wav"
// (0.1 s). Built-in resources: the clips the clip back end plays, and the test view's banks.
#include <string>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/events/EventSystem.h"
#include "support/LuaContentTest.h"
#include "support/TempDir.h"
#include "support/TestAudio.h"

namespace kelm::test {

inline constexpr const char* kMusicEvent = "event:/bgm/bgm_start";
inline constexpr const char* kClickEvent = "event:/baseVersion/UI/ui_click_common";
// 0.5 s, no sound of its own.
inline constexpr const char* kShortEvent = "event:/baseVersion/UI/ui_reject";
inline constexpr const char* kMusicClip = "Audio/bgm/single/_outer_inner";
inline constexpr const char* kClickClip = "Audio/baseVersion/UI/ui_click_common";

inline std::string Bank(const std::string& name, const std::string& events) {
    return R"({"kelmBank": 1, "bank": ")" + name + R"(", "events": [)" + events + "]}";
}

inline void WriteAudioProject(const TempDir& project) {
    const int rate = engine::AudioSystem::kSampleRate;
    project.Write("BundleResources/Audio/tone.wav", SineWav(440.0, 1.0, rate));
    project.Write("BundleResources/Audio/click.wav", SineWav(880.0, 0.1, rate));
    project.Write("BundleResources/VuxoResources/Master.strings.bytes", Bank("Master.strings", ""));
    project.Write("BundleResources/VuxoResources/Master.bytes",
                  Bank("Master", std::string(R"({"path": ")") + kMusicEvent +
                                     R"(", "length": "endless", "clip": {"$asset": "Audio/tone.wav"}},
                                    {"path": ")" +
                                     kClickEvent +
                                     R"(", "length": 0.1, "clip": {"$asset": "Audio/click.wav"}},
                                    {"path": ")" +
                                     kShortEvent + R"(", "length": 0.5})"));
    project.Write("BundleResources/VuxoResources/Extra.bytes",
                  Bank("Extra", R"({"path": "event:/extra", "length": 1})"));
    project.Write("BundleResources/DynamicRes/VuxoResources/Extra.bytes",
                  Bank("DynaExtra", R"({"path": "event:/dyna", "length": 1})"));
    project.Write(std::string("Resources/") + kMusicClip + ".wav", SineWav(440.0, 1.0, rate));
    project.Write(std::string("Resources/") + kClickClip + ".wav", SineWav(880.0, 0.1, rate));
    for (const char* bank : {"Master.strings", "Master", "Sound", "Music"})
        project.Write(std::string("Resources/VUXOBanks/") + bank + ".bytes", Bank(std::string("View") + bank, ""));
    project.Write("BundleResources/LDt/Init.txt", "return true");
}

class AudioContentTest : public LuaContentTest {
protected:
    void SetUp() override {
        WriteAudioProject(project);
        StartLua(project);
    }
    void TearDown() override {
        LuaContentTest::TearDown();
        engine::EventSystem::Reset();
    }

    TempDir project;
};

}  // namespace kelm::test
