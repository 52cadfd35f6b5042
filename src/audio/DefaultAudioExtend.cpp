#include "audio/DefaultAudioExtend.h"

#include <algorithm>

#include "audio/DefaultAudioBehaviourListCache.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/events/EventSystemListener.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"

namespace kelm::audio {

std::vector<engine::Ref<DefaultAudioBehaviour>> DefaultAudioExtend::Listed() const { return soundCaches; }

void DefaultAudioExtend::DropFinished() {
    std::erase_if(soundCaches, [](const engine::Ref<DefaultAudioBehaviour>& r) {
        const DefaultAudioBehaviour* b = r.Get();
        return !b || !b->pooled || b->IsFree();
    });
}

void DefaultAudioExtend::Forget() {
    if (DefaultAudioBehaviour* m = musicAudio.Get()) m->reservedForMusic = false;
    musicAudio.Reset();
    soundCaches.clear();
}

// ---- volumes and mutes --------------------------------------------------------------

void DefaultAudioExtend::set_MusicVolume(float value) {
    musicVolume = value;
    if (DefaultAudioBehaviour* m = musicAudio.Get()) m->SetVolume(value);
}

void DefaultAudioExtend::set_SoundVolume(float value) {
    soundVolume = value;
    for (const auto& r : Listed())
        if (DefaultAudioBehaviour* b = r.Get()) b->SetVolume(value);
}

void DefaultAudioExtend::set_MusicMute(bool value) {
    if (value == musicMute) return;
    musicMute = value;
    if (value) {
        lastMusicVolume = musicVolume;
        set_MusicVolume(0.0f);
    } else {
        set_MusicVolume(lastMusicVolume);
    }
}

void DefaultAudioExtend::set_SoundMute(bool value) {
    if (value == soundMute) return;
    soundMute = value;
    if (value) {
        lastSoundVolume = soundVolume;
        set_SoundVolume(0.0f);
    } else {
        set_SoundVolume(lastSoundVolume);
    }
}

// ---- start-up and release -------------------------------------------------------------

void DefaultAudioExtend::Init(engine::Transform* audioRoot, const std::vector<engine::TextAsset*>& banks,
                              float reduceVolume) {
    DefaultAudioBehaviourListCache::AudioRoot = engine::Ref<engine::Transform>(audioRoot);
    reduceMusic = reduceVolume;
    if (engine::Camera* camera = engine::Camera::main()) {
        engine::GameObject* go = camera->gameObject();
        if (auto* listener = go->GetComponent<engine::EventSystemListener>()) engine::DestroyImmediate(listener);
        if (!go->GetComponent<engine::AudioListener>()) go->AddComponent<engine::AudioListener>();
    }
    (void)banks;  // clips need no banks
}

void DefaultAudioExtend::Release() {
    Forget();
    DefaultAudioBehaviourListCache::Release();
}

void DefaultAudioExtend::CleanAudios() {
    StopAllMusic();
    StopAllSound();
    Forget();
}

// ---- music ------------------------------------------------------------------------------

DefaultAudioBehaviour* DefaultAudioExtend::MusicAudio() {
    DefaultAudioBehaviour* m = musicAudio.Get();
    if (!m || !m->pooled) {
        m = DefaultAudioBehaviourListCache::Get();
        m->reservedForMusic = true;
        musicAudio = engine::Ref<DefaultAudioBehaviour>(m);
    }
    return m;
}

int32_t DefaultAudioExtend::PlayMusic(const std::string& path, bool isLoop, float delay) {
    DefaultAudioBehaviour* m = MusicAudio();
    // The player may have been a sound player: its last finish action is not the music's.
    m->PlayFinishCallBack(AudioAction());
    m->InitData(path, isLoop, delay);
    m->SetVolume(musicVolume);
    return m->Uuid();
}

int32_t DefaultAudioExtend::PlayMusic3D(engine::Transform* target, const std::string& path, bool isLoop, float delay) {
    DefaultAudioBehaviour* m = MusicAudio();
    m->follow = true;
    m->followTrans = engine::Ref<engine::Transform>(target);
    return PlayMusic(path, isLoop, delay);
}

int32_t DefaultAudioExtend::PlayMusic3D(const engine::Vector3& position, const std::string& path, bool isLoop,
                                        float delay) {
    DefaultAudioBehaviour* m = MusicAudio();
    m->transform()->set_position(position);
    m->follow = false;
    return PlayMusic(path, isLoop, delay);
}

bool DefaultAudioExtend::PauseMusic(int32_t musicId, bool pause) {
    DefaultAudioBehaviour* m = MusicAudio();
    if (musicId == m->Uuid()) m->SetPaused(pause);
    return true;
}

bool DefaultAudioExtend::PauseAllMusic(bool pause) {
    MusicAudio()->SetPaused(pause);
    return true;
}

bool DefaultAudioExtend::StopMusic(int32_t musicId) {
    DefaultAudioBehaviour* m = MusicAudio();
    if (musicId == m->Uuid()) m->Stop();
    return true;
}

bool DefaultAudioExtend::StopAllMusic() {
    MusicAudio()->Stop();
    return true;
}

// ---- sounds -----------------------------------------------------------------------------

DefaultAudioBehaviour* DefaultAudioExtend::GetOrCreateDefaultAudioBehaviour() {
    DropFinished();
    DefaultAudioBehaviour* b = DefaultAudioBehaviourListCache::Get();
    if (std::none_of(soundCaches.begin(), soundCaches.end(), [&](const auto& r) { return r.Get() == b; }))
        soundCaches.emplace_back(b);
    return b;
}

void DefaultAudioExtend::StopCurPlaySound(const std::string& path) {
    for (const auto& r : Listed())
        if (DefaultAudioBehaviour* b = r.Get(); b && b->pooled && !b->IsFree() && b->audioId == path) b->Stop();
}

int32_t DefaultAudioExtend::StartSound(DefaultAudioBehaviour* player, const std::string& path, bool isReduceMusic,
                                       AudioAction cb) {
    player->InitData(path, false, 0.0f);
    player->SetVolume(soundVolume);
    player->PlayFinishCallBack(std::move(cb));
    if (isReduceMusic) OnReduceMusic(player);
    return player->Uuid();
}

int32_t DefaultAudioExtend::PlaySound(const std::string& path, bool isReduceMusic, bool mutex) {
    if (mutex) StopCurPlaySound(path);
    return StartSound(GetOrCreateDefaultAudioBehaviour(), path, isReduceMusic, AudioAction());
}

int32_t DefaultAudioExtend::PlaySound3D(engine::Transform* target, const std::string& path, bool isReduceMusic,
                                        bool mutex) {
    if (mutex) StopCurPlaySound(path);
    DefaultAudioBehaviour* b = GetOrCreateDefaultAudioBehaviour();
    b->follow = true;
    b->followTrans = engine::Ref<engine::Transform>(target);
    return StartSound(b, path, isReduceMusic, AudioAction());
}

int32_t DefaultAudioExtend::PlaySound3D(const engine::Vector3& position, const std::string& path, bool isReduceMusic,
                                        bool mutex) {
    if (mutex) StopCurPlaySound(path);
    DefaultAudioBehaviour* b = GetOrCreateDefaultAudioBehaviour();
    b->transform()->set_position(position);
    b->follow = false;
    return StartSound(b, path, isReduceMusic, AudioAction());
}

void DefaultAudioExtend::OnReduceMusic(DefaultAudioBehaviour* defaultAudioBehaviour) {
    DefaultAudioBehaviour* music = MusicAudio();
    music->SetVolume(std::max(0.0f, musicVolume - reduceMusic));
    const std::weak_ptr<DefaultAudioExtend> self = weak_from_this();
    const AudioAction then = defaultAudioBehaviour->playFinishCallBack;
    defaultAudioBehaviour->PlayFinishCallBack(AudioAction(std::function<void()>([self, then] {
        if (auto extend = self.lock())
            if (DefaultAudioBehaviour* m = extend->musicAudio.Get()) m->SetVolume(extend->musicVolume);
        if (then) then();
    })));
}

bool DefaultAudioExtend::PauseSound(int32_t soundId, bool pause) {
    for (const auto& r : Listed())
        if (DefaultAudioBehaviour* b = r.Get(); b && b->Uuid() == soundId) {
            b->SetPaused(pause);
            return true;
        }
    return false;
}

bool DefaultAudioExtend::PauseAllSound(bool pause) {
    for (const auto& r : Listed())
        if (DefaultAudioBehaviour* b = r.Get()) b->SetPaused(pause);
    return true;
}

bool DefaultAudioExtend::StopSound(int32_t soundId) {
    for (const auto& r : Listed())
        if (DefaultAudioBehaviour* b = r.Get(); b && b->Uuid() == soundId) {
            b->Stop();
            return true;
        }
    return false;
}

bool DefaultAudioExtend::StopAllSound() {
    // Over a snapshot: a finish action may play a sound and so change the list.
    for (const auto& r : Listed())
        if (DefaultAudioBehaviour* b = r.Get(); b && b->pooled) b->Stop();
    return true;
}

bool DefaultAudioExtend::PauseAllAudio(bool pause) {
    PauseAllMusic(pause);
    PauseAllSound(pause);
    return true;
}

bool DefaultAudioExtend::StopAllAudio() {
    StopAllMusic();
    StopAllSound();
    return true;
}

void DefaultAudioExtend::LateUpdate(float elapseSeconds, float /*realElapseSeconds*/) {
    DefaultAudioBehaviourListCache::LateUpdate(elapseSeconds);
    DropFinished();
}

}  // namespace kelm::audio
