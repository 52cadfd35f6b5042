/*
 * Puts one event back end behind the game's audio calls and ties it to this component's life.
 * Waking publishes the component as the shared instance, Init hands the back end its master banks,
 * and each late update passes it the frame's times. Banks are found by path through the resource
 * manager and given to the back end as assets.
 */
#include "audio/AudioMgr.h"

#include <vector>

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "resources/ResMgr.h"

namespace kelm::audio {

engine::Ref<AudioMgr> AudioMgr::Instance;

void AudioMgr::Awake() {
    Instance = engine::Ref<AudioMgr>(this);
    audiosFullPathAndFileNameMap.clear();
}

const std::shared_ptr<EventAudioExtend>& AudioMgr::AudioExtend() {
    // Every call goes through here, so one made before Init still finds a back end object.
    if (!audioExtend_) audioExtend_ = std::make_shared<EventAudioExtend>();
    return audioExtend_;
}

void AudioMgr::Init() {
    engine::TextAsset* strings = resources::ResMgr::LoadTextAsset(kMasterStringsBank);
    engine::TextAsset* master = resources::ResMgr::LoadTextAsset(kMasterBank);
    AudioExtend()->Init(transform(), {strings, master}, kReduceVolume);
    initialized_ = true;
}

void AudioMgr::LateUpdate() {
    const engine::Time& time = engine::World::Current().time();
    AudioExtend()->LateUpdate(time.deltaTime(), static_cast<float>(time.realtimeSinceStartup()));
}

void AudioMgr::AudioSuspend() {
    AudioExtend()->PauseAllMusic(true);
    AudioExtend()->PauseAllSound(true);
}

void AudioMgr::AudioResume() {
    AudioExtend()->PauseAllMusic(false);
    AudioExtend()->PauseAllSound(false);
}

std::string AudioMgr::GetBankPath(const std::string& name, bool isdyna) {
    // The name "Ui" gives "DynamicRes/VuxoResources/Ui.bytes" when isdyna is true and
    // "VuxoResources/Ui.bytes" when it is false.
    return (isdyna ? "DynamicRes/VuxoResources/" : "VuxoResources/") + name + ".bytes";
}

void AudioMgr::LoadBank(const std::string& name, bool isdyna) {
    // A missing bank was reported by the resource manager; nothing goes to the back end.
    if (engine::TextAsset* bank = resources::ResMgr::LoadTextAsset(GetBankPath(name, isdyna)))
        AudioExtend()->LoadBank(bank);
}

void AudioMgr::UnloadBank(const std::string& bankName, bool isdyna) {
    // The back end takes the asset, not a name, so the name and flag must match those used for
    // loading.
    if (engine::TextAsset* bank = resources::ResMgr::LoadTextAsset(GetBankPath(bankName, isdyna)))
        AudioExtend()->UnloadBank(bank);
}

void AudioMgr::StopAllSound() {
    AudioExtend()->StopAllMusic();
    AudioExtend()->StopAllSound();
}

void AudioMgr::Release() {
    AudioExtend()->Release();
    // The back end object itself is kept; only another Init sets the flag again.
    initialized_ = false;
}

}  // namespace kelm::audio
