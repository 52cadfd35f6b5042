#pragma once
// The clip back end: one music player and a list of sound players from the shared pool,
// plays of clips built into the app package by resource path, ducking of the music while a
// sound plays, and the mutex rule.
//
// Held by shared ownership: the actions that restore ducked music keep only a weak
// reference to their back end.
#include <memory>
#include <string>
#include <vector>

#include "audio/AudioAction.h"
#include "audio/DefaultAudioBehaviour.h"
#include "audio/IAudioExtend.h"
#include "engine/object/Ref.h"

namespace kelm::engine {
class TextAsset;
}

namespace kelm::audio {

class DefaultAudioExtend : public IAudioExtend, public std::enable_shared_from_this<DefaultAudioExtend> {
public:
    // Volumes are kept as set; a negative or NaN one mixes as silence.
    float MusicVolume() const override { return musicVolume; }
    void set_MusicVolume(float value) override;
    float SoundVolume() const override { return soundVolume; }
    void set_SoundVolume(float value) override;
    bool MusicMute() const override { return musicMute; }
    void set_MusicMute(bool value) override;
    bool SoundMute() const override { return soundMute; }
    void set_SoundMute(bool value) override;

    void Init(engine::Transform* audioRoot, const std::vector<engine::TextAsset*>& banks, float reduceVolume) override;
    void Release() override;

    int32_t PlayMusic(const std::string& path, bool isLoop, float delay) override;
    int32_t PlayMusic3D(engine::Transform* target, const std::string& path, bool isLoop, float delay) override;
    int32_t PlayMusic3D(const engine::Vector3& position, const std::string& path, bool isLoop, float delay) override;
    bool PauseMusic(int32_t musicId, bool pause) override;
    bool PauseAllMusic(bool pause) override;
    bool StopMusic(int32_t musicId) override;
    bool StopAllMusic() override;

    int32_t PlaySound(const std::string& path, bool isReduceMusic, bool mutex) override;
    int32_t PlaySound3D(engine::Transform* target, const std::string& path, bool isReduceMusic, bool mutex) override;
    int32_t PlaySound3D(const engine::Vector3& position, const std::string& path, bool isReduceMusic,
                        bool mutex) override;
    bool PauseSound(int32_t soundId, bool pause) override;
    bool PauseAllSound(bool pause) override;
    bool StopSound(int32_t soundId) override;
    bool StopAllSound() override;

    bool PauseAllAudio(bool pause) override;
    bool StopAllAudio() override;
    void CleanAudios() override;
    void LateUpdate(float elapseSeconds, float realElapseSeconds) override;

    // The music player, taken from the pool on first need.
    DefaultAudioBehaviour* MusicAudio();
    // Stops every listed running sound of exactly this path.
    void StopCurPlaySound(const std::string& path);
    // A player from the pool, listed as a sound player.
    DefaultAudioBehaviour* GetOrCreateDefaultAudioBehaviour();
    // Ducks the music while that sound player plays: its finish action restores the music
    // volume.
    void OnReduceMusic(DefaultAudioBehaviour* defaultAudioBehaviour);

    // The listed sound players, each once.
    std::vector<engine::Ref<DefaultAudioBehaviour>> soundCaches;
    float reduceMusic = 0.0f;
    engine::Ref<DefaultAudioBehaviour> musicAudio;
    float musicVolume = 1.0f;
    float soundVolume = 1.0f;
    float lastMusicVolume = 0.0f;
    bool musicMute = false;
    float lastSoundVolume = 0.0f;
    bool soundMute = false;

private:
    int32_t StartSound(DefaultAudioBehaviour* player, const std::string& path, bool isReduceMusic, AudioAction cb);
    // Forgets the music player and the sound list.
    void Forget();
    // Free players that have reported their end leave the list.
    void DropFinished();
    // A snapshot of the list: finish actions may change it during a walk.
    std::vector<engine::Ref<DefaultAudioBehaviour>> Listed() const;
};

}  // namespace kelm::audio
