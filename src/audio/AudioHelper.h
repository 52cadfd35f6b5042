/*
 * Lets callers use audio without knowing which back end is set. Each forward goes through
 * AudioExtend(), so even a getter or a frame update can be the call that creates the back end.
 * This class stores no volumes, mutes or play ids of its own: after a replacement, an id from the
 * old back end is passed to the new one, which did not issue it.
 */
#pragma once
// The audio facade: one back end, shared-owned, to which every operation is forwarded; the
// clip back end is made on first use when none was set. Replacing the back end drops the
// old one without releasing it (the player pools are shared, so its release would take
// players from the back ends still in use).
#include <memory>
#include <string>
#include <vector>

#include "audio/IAudioExtend.h"
#include "core/Singleton.h"

namespace kelm::audio {

class AudioHelper : public core::Singleton<AudioHelper> {
public:
    // Returns a reference to the member itself, so a later SetIAudioExtend changes what it refers
    // to; copy the pointer to keep one back end.
    const std::shared_ptr<IAudioExtend>& AudioExtend();
    // Null is accepted and makes the next use create the clip back end. Settings are not carried
    // over from the old one.
    void SetIAudioExtend(std::shared_ptr<IAudioExtend> iAudioExtend) { audioExtend = std::move(iAudioExtend); }
    void OnLateUpdate(float elapseSeconds, float realElapseSeconds) {
        AudioExtend()->LateUpdate(elapseSeconds, realElapseSeconds);
    }

    float MusicVolume() { return AudioExtend()->MusicVolume(); }
    void set_MusicVolume(float value) { AudioExtend()->set_MusicVolume(value); }
    float SoundVolume() { return AudioExtend()->SoundVolume(); }
    void set_SoundVolume(float value) { AudioExtend()->set_SoundVolume(value); }
    bool MusicMute() { return AudioExtend()->MusicMute(); }
    void set_MusicMute(bool value) { AudioExtend()->set_MusicMute(value); }
    bool SoundMute() { return AudioExtend()->SoundMute(); }
    void set_SoundMute(bool value) { AudioExtend()->set_SoundMute(value); }

    // Applies to the back end set at this moment; one set later needs an Init of its own.
    void Init(engine::Transform* audioRoot, const std::vector<engine::TextAsset*>& banks, float reduceVolume) {
        AudioExtend()->Init(audioRoot, banks, reduceVolume);
    }
    // The back end stays set after its release, so later calls still reach the same object.
    void Release() { AudioExtend()->Release(); }
    int32_t PlayMusic(const std::string& path, bool isLoop, float delay) {
        return AudioExtend()->PlayMusic(path, isLoop, delay);
    }
    int32_t PlayMusic3D(engine::Transform* target, const std::string& path, bool isLoop, float delay) {
        return AudioExtend()->PlayMusic3D(target, path, isLoop, delay);
    }
    int32_t PlayMusic3D(const engine::Vector3& position, const std::string& path, bool isLoop, float delay) {
        return AudioExtend()->PlayMusic3D(position, path, isLoop, delay);
    }
    bool PauseMusic(int32_t musicId, bool pause) { return AudioExtend()->PauseMusic(musicId, pause); }
    bool PauseAllMusic(bool pause) { return AudioExtend()->PauseAllMusic(pause); }
    bool StopMusic(int32_t musicId) { return AudioExtend()->StopMusic(musicId); }
    bool StopAllMusic() { return AudioExtend()->StopAllMusic(); }
    int32_t PlaySound(const std::string& path, bool isReduceMusic, bool mutex) {
        return AudioExtend()->PlaySound(path, isReduceMusic, mutex);
    }
    int32_t PlaySound3D(engine::Transform* target, const std::string& path, bool isReduceMusic, bool mutex) {
        return AudioExtend()->PlaySound3D(target, path, isReduceMusic, mutex);
    }
    int32_t PlaySound3D(const engine::Vector3& position, const std::string& path, bool isReduceMusic, bool mutex) {
        return AudioExtend()->PlaySound3D(position, path, isReduceMusic, mutex);
    }
    bool PauseSound(int32_t soundId, bool pause) { return AudioExtend()->PauseSound(soundId, pause); }
    bool PauseAllSound(bool pause) { return AudioExtend()->PauseAllSound(pause); }
    bool StopSound(int32_t soundId) { return AudioExtend()->StopSound(soundId); }
    bool StopAllSound() { return AudioExtend()->StopAllSound(); }
    bool PauseAllAudio(bool pause) { return AudioExtend()->PauseAllAudio(pause); }
    bool StopAllAudio() { return AudioExtend()->StopAllAudio(); }
    void CleanAudios() { AudioExtend()->CleanAudios(); }

    // Null until the first use or set, so read it through AudioExtend(), which fills it.
    std::shared_ptr<IAudioExtend> audioExtend;
};

}  // namespace kelm::audio
