#include "audio/EventAudioExtend.h"

#include "engine/audio/AudioListener.h"
#include "engine/audio/events/EventSystem.h"
#include "engine/audio/events/EventSystemListener.h"
#include "engine/content/AssetBundle.h"
#include "engine/log/Log.h"

namespace kelm::audio {

using engine::EventSystem;

void EventAudioExtend::Init(engine::Transform* audioRoot, const std::vector<engine::TextAsset*>& banks,
                            float reduceVolume) {
    InitPool<engine::EventSystemListener, engine::AudioListener>(audioRoot, reduceVolume);
    for (size_t i = 0; i < banks.size(); ++i) {
        if (!banks[i]) {
            engine::Log::WarningF("EventAudioExtend.Init: bank {0} of {1} is missing; skipped", i + 1, banks.size());
            continue;
        }
        LoadBank(banks[i]);
    }
    EventSystem::WaitForSampleLoading();
}

// ---- banks and parameters -------------------------------------------------------------

void EventAudioExtend::LoadBank(engine::TextAsset* asset) {
    if (!asset) {
        engine::Log::Warning("EventAudioExtend.LoadBank: no bank asset; nothing loaded");
        return;
    }
    EventSystem::LoadBank(asset->bytes(), false);
}

void EventAudioExtend::UnloadBank(engine::TextAsset* asset) {
    if (!asset) {
        engine::Log::Warning("EventAudioExtend.UnloadBank: no bank asset; nothing unloaded");
        return;
    }
    EventSystem::UnloadBank(asset->bytes());
}

void EventAudioExtend::SetParameter(const std::string& name, const std::string& label) {
    EventSystem::SetParameterByNameWithLabel(name, label);
}

void EventAudioExtend::SetParameter(const std::string& name, float value) {
    EventSystem::SetParameterByName(name, value);
}

}  // namespace kelm::audio
