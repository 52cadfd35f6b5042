#pragma once
// The game's audio service on the boot object: plays music and sounds through the event
// back end, loads the master banks at start-up and steps the back end every frame. Lua
// reaches every member but GetBankPath.
#include <map>
#include <memory>
#include <string>

#include "audio/AudioAction.h"
#include "audio/EventAudioExtend.h"
#include "engine/core/Component.h"
#include "engine/object/Ref.h"

namespace kelm::audio {

class AudioMgr : public engine::Behaviour {
    KELM_COMPONENT(AudioMgr, engine::Behaviour)

public:
    static constexpr const char* kMasterStringsBank = "VuxoResources/Master.strings.bytes";
    static constexpr const char* kMasterBank = "VuxoResources/Master.bytes";
    static constexpr float kReduceVolume = 0.4f;

    // The service created last; null once its object is gone.
    static engine::Ref<AudioMgr> Instance;
    static AudioMgr* GetInstance() { return Instance.Get(); }

    std::map<std::string, std::string> audiosFullPathAndFileNameMap;

    // The back end, made on first use.
    const std::shared_ptr<EventAudioExtend>& AudioExtend();

    // Once the UI scale is set, before the game's Lua starts: the master banks, then the
    // back end's start-up.
    void Init();
    void CleanAudios() { audiosFullPathAndFileNameMap.clear(); }
    void SetGameVolume(float volume) { AudioExtend()->set_MusicVolume(volume); }
    void SetMusicVolume(float volume) { AudioExtend()->set_MusicVolume(volume); }
    void SetSoundVolume(float volume) { AudioExtend()->set_SoundVolume(volume); }
    int32_t PlayMusic(const std::string& path) { return AudioExtend()->PlayMusic(path, true, 0.0f); }
    void StopMusic(int32_t musicId) { AudioExtend()->StopMusic(musicId); }
    int32_t PlaySound(const std::string& path) { return AudioExtend()->PlaySound(path, false, false); }
    int32_t PlaySound(const std::string& path, AudioAction cb) {
        return AudioExtend()->PlaySound(path, false, false, std::move(cb));
    }
    void StopSound(int32_t soundId) { AudioExtend()->StopSound(soundId); }
    void PauseAllSound() { AudioExtend()->PauseAllSound(true); }
    void ResumeAllSound() { AudioExtend()->PauseAllSound(false); }
    void SetParameter(const std::string& name, const std::string& label) { AudioExtend()->SetParameter(name, label); }
    void SetParameterByValue(const std::string& name, float value) { AudioExtend()->SetParameter(name, value); }
    void PauseMusic(int32_t musicId) { AudioExtend()->PauseMusic(musicId, true); }
    void ResumeMusic(int32_t musicId) { AudioExtend()->PauseMusic(musicId, false); }
    void PauseAllMusic() { AudioExtend()->PauseAllMusic(true); }
    void ResumeAllMusic() { AudioExtend()->PauseAllMusic(false); }
    void PauseAndDelayPlayMusic(float /*delay*/) {}
    void AudioSuspend();
    void AudioResume();
    void LoadBank(const std::string& name, bool isdyna);
    void UnloadBank(const std::string& bankName, bool isdyna);
    // Stops the music too.
    void StopAllSound();
    // Restart: releases the players. Banks stay loaded.
    void Release();
    static std::string GetBankPath(const std::string& name, bool isdyna);

    bool initialized() const { return initialized_; }

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    std::shared_ptr<EventAudioExtend> audioExtend_;
    bool initialized_ = false;
};

}  // namespace kelm::audio
