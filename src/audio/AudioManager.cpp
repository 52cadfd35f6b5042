/*
 * Plays music and clips through static state held by one manager at a time: a music source, a
 * shared clip source and a pool. Awake fills the statics and OnDestroy empties them. PlayClip with
 * mutex uses the shared source; without it, a pooled source is entered in _playingMutexAudios
 * under the clip's name, and a routine returns it once the clip's length has passed.
 */
#include "audio/AudioManager.h"

#include <algorithm>
#include <exception>

#include "engine/assets/AudioClip.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "resources/ResMgr.h"

namespace kelm::audio {

using engine::AudioSource;
using engine::Ref;

Ref<AudioManager> AudioManager::audioManager;
Ref<AudioSource> AudioManager::musicAudio;
Ref<AudioSource> AudioManager::clipAudio;
std::shared_ptr<AudioManager::SourcePool> AudioManager::audioPool;
std::map<std::string, Ref<AudioSource>> AudioManager::_playingMutexAudios;

namespace {
// NaN stays NaN (and mixes as silence).
float Clamp01(float v) { return v < 0.0f ? 0.0f : v > 1.0f ? 1.0f : v; }
}  // namespace

void AudioManager::Awake() {
    audioManager = Ref<AudioManager>(this);
    musicAudio = Ref<AudioSource>(gameObject()->AddComponent<AudioSource>());
    clipAudio = Ref<AudioSource>(createAudioObject()->AddComponent<AudioSource>());
    // The pool's maker holds a Ref, not this, so that it can notice a manager that is gone; it
    // then gives an empty Ref, on which PlayClip returns.
    const Ref<AudioManager> self(this);
    audioPool = std::make_shared<SourcePool>(
        [self]() -> Ref<AudioSource> {
            AudioManager* owner = self.Get();
            if (!owner) return {};
            return Ref<AudioSource>(owner->createAudioObject()->AddComponent<AudioSource>());
        },
        [](Ref<AudioSource> source) {
            if (AudioSource* s = source.Get(); s && engine::World::CurrentOrNull()) engine::Destroy(s->gameObject());
        },
        5);
}

void AudioManager::OnDestroy() {
    // The statics are also cleared when the Ref no longer gives this manager but no other one is
    // alive.
    if (audioManager.Get() != this && audioManager.IsAlive()) return;  // a newer one holds the statics
    audioManager.Reset();
    musicAudio.Reset();
    clipAudio.Reset();
    audioPool.reset();
    _playingMutexAudios.clear();
}

// Each call makes a separate child object, so destroying a pooled source's object leaves the other
// sources alone.
engine::GameObject* AudioManager::createAudioObject() {
    engine::GameObject* go = engine::GameObject::Create("AudioObject");
    go->transform()->SetParent(transform(), false);
    go->transform()->set_position(transform()->position());
    return go;
}

void AudioManager::play(AudioSource* auido, engine::AudioClip* _clip, bool isloop, float volume, bool mute,
                        uint64_t delay) {
    // Only the source is checked here; the clip is passed on even when null.
    if (!auido) return;
    auido->set_clip(_clip);
    auido->set_loop(isloop);
    auido->set_volume(volume);
    auido->set_mute(mute);
    auido->Play(delay);
}

void AudioManager::set_MusicVolume(float value) {
    _musicVolume = Clamp01(value);
    if (AudioSource* s = musicAudio.Get()) s->set_volume(_musicVolume);
}

void AudioManager::set_SoundVolume(float value) {
    _soundVolume = Clamp01(value);
    // Reaches the pooled sources now playing; the shared clip source takes the new value at its
    // next play.
    for (auto& [name, source] : _playingMutexAudios)
        if (AudioSource* s = source.Get()) s->set_volume(_soundVolume);
}

void AudioManager::set_MusicMute(bool value) {
    _musicMute = value;
    if (AudioSource* s = musicAudio.Get()) s->set_mute(value);
}

void AudioManager::set_ClipMute(bool value) {
    _clipMute = value;
    for (auto& [name, source] : _playingMutexAudios)
        if (AudioSource* s = source.Get()) s->set_mute(value);
}

void AudioManager::PlayMusic(const std::string& clipName, bool isloop, uint64_t delay) {
    play(musicAudio.Get(), resources::ResMgr::LoadClipSync(clipName), isloop, _musicVolume, _musicMute, delay);
}

void AudioManager::PlayClip(const std::string& clipName) {
    try {
        PlayClip(clipName, 1000, true);
    } catch (const std::exception& e) {
        engine::Log::Warning("PlayClip error name:" + clipName);
        engine::Log::Warning(std::string("PlayClip: ") + e.what());
    }
}

void AudioManager::PlayClip(const std::string& clipName, int32_t order, bool mutex) {
    if (mutex && _oldOrder >= order) {
        if (AudioSource* s = clipAudio.Get()) s->Stop();
        _oldOrder = order;
    }
    engine::AudioClip* clip = resources::ResMgr::LoadClipSync(clipName);
    if (mutex) {
        play(clipAudio.Get(), clip, false, _soundVolume, _clipMute, 0);
        return;
    }
    // A clip still listed is not started again: one of 2 seconds, asked for again after 1 second,
    // is dropped.
    if (_playingMutexAudios.count(clipName)) return;
    // Checked before a source is taken, so a missing clip leaves nothing behind.
    if (!clip) {
        engine::Log::Warning("PlayClip: no clip " + clipName + "; nothing played");
        return;
    }
    if (!audioPool) return;
    Ref<AudioSource> source = audioPool->GetObject();
    AudioSource* s = source.Get();
    if (!s) return;
    play(s, clip, false, _soundVolume, _clipMute, 0);
    // Held weakly, so a waiting routine does not keep the pool alive after OnDestroy has reset it.
    const std::weak_ptr<SourcePool> pool = audioPool;
    StartRoutine(DelayedCallback(clip->length(), [pool, source, clipName] {
        if (auto p = pool.lock()) p->PutObject(source);
        auto it = _playingMutexAudios.find(clipName);
        // The entry is erased only if it still names this source, so a later play under the same
        // name keeps its own.
        if (it != _playingMutexAudios.end() && it->second == source) _playingMutexAudios.erase(it);
    }));
    // Entering it after StartRoutine is in time, as the callback waits at least one frame.
    _playingMutexAudios[clipName] = source;
}

// Both parameters are taken by value: the coroutine outlives the call, and a reference to the
// caller's temporary lambda would dangle.
engine::Routine AudioManager::DelayedCallback(float time, AudioCallBack callback) {
    co_await engine::Seconds{time};  // game time, at least one frame
    callback();
}

// The entry stays until its timer runs, so stopping a clip does not let it be played again sooner.
void AudioManager::StopClip(const std::string& clipName) {
    auto it = _playingMutexAudios.find(clipName);
    if (it != _playingMutexAudios.end())
        if (AudioSource* s = it->second.Get()) s->Stop();
}

void AudioManager::CleanAudios() {
    // Must come first: a routine left waiting would later put back a source that the loop below
    // has already returned.
    StopAllRoutines();
    if (AudioSource* s = musicAudio.Get()) s->Stop();
    if (AudioSource* s = clipAudio.Get()) s->Stop();
    _oldOrder = 0;
    for (auto& [name, source] : _playingMutexAudios) {
        if (AudioSource* s = source.Get()) s->Stop();
        if (audioPool) audioPool->PutObject(source);
    }
    _playingMutexAudios = {};
    set_MusicMute(false);
    set_ClipMute(false);
    set_MusicVolume(1.0f);
    set_SoundVolume(1.0f);
}

}  // namespace kelm::audio
