#pragma once
// A simple clip player for scripts: one music source, one exclusive clip source (each new
// clip replaces the last) and a pool of clip sources that play side by side, at most one
// per clip name, each going back to the pool once its clip's length has passed. Clips come
// from content bundles through the resource manager. Its own volumes are clamped to
// [0, 1]. Nothing adds it: Lua or a scene does; the statics then reach it.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "audio/AudioPool.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/object/Ref.h"

namespace kelm::engine {
class AudioClip;
class GameObject;
}  // namespace kelm::engine

namespace kelm::audio {

class AudioManager : public engine::Behaviour {
    KELM_COMPONENT(AudioManager, engine::Behaviour)
public:
    using AudioCallBack = std::function<void()>;
    using SourcePool = AudioPool<engine::Ref<engine::AudioSource>>;

    // Each set when the component is created; cleared when that component goes.
    static engine::Ref<AudioManager> audioManager;
    static engine::Ref<engine::AudioSource> musicAudio;
    static engine::Ref<engine::AudioSource> clipAudio;
    static std::shared_ptr<SourcePool> audioPool;
    static std::map<std::string, engine::Ref<engine::AudioSource>> _playingMutexAudios;

    static AudioManager* getInstance() { return audioManager.Get(); }

    float MusicVolume() const { return _musicVolume; }
    void set_MusicVolume(float value);
    float SoundVolume() const { return _soundVolume; }
    void set_SoundVolume(float value);
    bool MusicMute() const { return _musicMute; }
    void set_MusicMute(bool value);
    bool ClipMute() const { return _clipMute; }
    void set_ClipMute(bool value);

    void PlayMusic(const std::string& clipName) { PlayMusic(clipName, true, 0); }
    // delay: in samples at the clip's rate.
    void PlayMusic(const std::string& clipName, bool isloop, uint64_t delay);
    // Exclusive, order 1000; any error is logged as a warning.
    void PlayClip(const std::string& clipName);
    void PlayClip(const std::string& clipName, int32_t order, bool mutex);
    // Stops the pooled source of that clip name; the name stays listed until its clip's
    // length has passed.
    void StopClip(const std::string& clipName);
    void CleanAudios();

    int32_t _oldOrder = 0;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void play(engine::AudioSource* auido, engine::AudioClip* _clip, bool isloop, float volume, bool mute,
              uint64_t delay);
    engine::GameObject* createAudioObject();
    engine::Routine DelayedCallback(float time, AudioCallBack callback);

    float _musicVolume = 1.0f;
    float _soundVolume = 1.0f;
    bool _musicMute = false;
    bool _clipMute = false;
};

}  // namespace kelm::audio
