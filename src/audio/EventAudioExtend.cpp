#include "audio/EventAudioExtend.h"

#include <algorithm>

#include "audio/EventAudioBehaviourListCache.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/events/EventSystem.h"
#include "engine/audio/events/EventSystemListener.h"
#include "engine/content/AssetBundle.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/render/Camera.h"

namespace kelm::audio {

using engine::EventSystem;

std::vector<engine::Ref<EventAudioBehaviour>> EventAudioExtend::Listed() const { return soundCaches; }

void EventAudioExtend::DropFinished() {
    std::erase_if(soundCaches, [](const engine::Ref<EventAudioBehaviour>& r) {
        const EventAudioBehaviour* b = r.Get();
        return !b || !b->pooled || (!b->isActive && b->IsFree());
    });
}

void EventAudioExtend::Forget() {
    if (EventAudioBehaviour* m = musicEvent.Get()) m->reservedForMusic = false;
    musicEvent.Reset();
    soundCaches.clear();
}

// ---- volumes and mutes --------------------------------------------------------------

void EventAudioExtend::set_MusicVolume(float value) {
    musicVolume = value;
    if (EventAudioBehaviour* m = musicEvent.Get()) m->SetVolume(value);
}

void EventAudioExtend::set_SoundVolume(float value) {
    soundVolume = value;
    for (const auto& r : Listed())
        if (EventAudioBehaviour* b = r.Get()) b->SetVolume(value);
}

void EventAudioExtend::set_MusicMute(bool value) {
    if (value == musicMute) return;
    musicMute = value;
    if (value) {
        lastMusicVolume = musicVolume;
        set_MusicVolume(0.0f);
    } else {
        set_MusicVolume(lastMusicVolume);
    }
}

void EventAudioExtend::set_SoundMute(bool value) {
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

void EventAudioExtend::Init(engine::Transform* audioRoot, const std::vector<engine::TextAsset*>& banks,
                            float reduceVolume) {
    EventAudioBehaviourListCache::AudioRoot = engine::Ref<engine::Transform>(audioRoot);
    reduceMusic = reduceVolume;
    if (engine::Camera* camera = engine::Camera::main()) {
        engine::GameObject* go = camera->gameObject();
        if (auto* listener = go->GetComponent<engine::AudioListener>()) engine::DestroyImmediate(listener);
        if (!go->GetComponent<engine::EventSystemListener>()) go->AddComponent<engine::EventSystemListener>();
    }
    for (size_t i = 0; i < banks.size(); ++i) {
        if (!banks[i]) {
            engine::Log::WarningF("EventAudioExtend.Init: bank {0} of {1} is missing; skipped", i + 1, banks.size());
            continue;
        }
        LoadBank(banks[i]);
    }
    EventSystem::WaitForSampleLoading();
}

void EventAudioExtend::Release() {
    Forget();
    EventAudioBehaviourListCache::Release();
}

void EventAudioExtend::CleanAudios() {
    StopAllMusic();
    StopAllSound();
    Forget();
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

// ---- music ------------------------------------------------------------------------------

EventAudioBehaviour* EventAudioExtend::MusicEvent() {
    EventAudioBehaviour* m = musicEvent.Get();
    if (!m || !m->pooled) {
        m = EventAudioBehaviourListCache::Get();
        m->reservedForMusic = true;
        musicEvent = engine::Ref<EventAudioBehaviour>(m);
    }
    return m;
}

int32_t EventAudioExtend::PlayMusic(const std::string& path, bool isLoop, float delay) {
    EventAudioBehaviour* m = MusicEvent();
    // The player may have been a sound player: its last finish action is not the music's.
    m->PlayFinishCallBack(AudioAction());
    m->InitData(path, isLoop, delay);
    m->SetVolume(musicVolume);
    return m->Uuid;
}

int32_t EventAudioExtend::PlayMusic3D(engine::Transform* target, const std::string& path, bool isLoop, float delay) {
    EventAudioBehaviour* m = MusicEvent();
    m->follow = true;
    m->followTrans = engine::Ref<engine::Transform>(target);
    return PlayMusic(path, isLoop, delay);
}

int32_t EventAudioExtend::PlayMusic3D(const engine::Vector3& position, const std::string& path, bool isLoop,
                                      float delay) {
    EventAudioBehaviour* m = MusicEvent();
    m->transform()->set_position(position);
    m->follow = false;
    return PlayMusic(path, isLoop, delay);
}

bool EventAudioExtend::PauseMusic(int32_t musicId, bool pause) {
    EventAudioBehaviour* m = MusicEvent();
    if (musicId == m->Uuid) m->SetPaused(pause);
    return true;
}

bool EventAudioExtend::PauseAllMusic(bool pause) {
    MusicEvent()->SetPaused(pause);
    return true;
}

bool EventAudioExtend::StopMusic(int32_t musicId) {
    EventAudioBehaviour* m = MusicEvent();
    if (musicId == m->Uuid) m->Stop();
    return true;
}

bool EventAudioExtend::StopAllMusic() {
    MusicEvent()->Stop();
    return true;
}

// ---- sounds -----------------------------------------------------------------------------

EventAudioBehaviour* EventAudioExtend::GetOrCreateFreeEventAudioBehaviour() {
    DropFinished();
    EventAudioBehaviour* b = EventAudioBehaviourListCache::Get();
    if (std::none_of(soundCaches.begin(), soundCaches.end(), [&](const auto& r) { return r.Get() == b; }))
        soundCaches.emplace_back(b);
    return b;
}

void EventAudioExtend::StopCurPlaySound(const std::string& path) {
    for (const auto& r : Listed())
        if (EventAudioBehaviour* b = r.Get(); b && b->pooled && !b->IsFree() && b->audioId == path) b->Stop();
}

int32_t EventAudioExtend::StartSound(EventAudioBehaviour* player, const std::string& path, bool isReduceMusic,
                                     AudioAction cb) {
    player->InitData(path, false, 0.0f);
    player->SetVolume(soundVolume);
    player->PlayFinishCallBack(std::move(cb));
    if (isReduceMusic) OnReduceMusic(player);
    return player->Uuid;
}

int32_t EventAudioExtend::PlaySound(const std::string& path, bool isReduceMusic, bool mutex) {
    return PlaySound(path, isReduceMusic, mutex, AudioAction());
}

int32_t EventAudioExtend::PlaySound(const std::string& path, bool isReduceMusic, bool mutex, AudioAction cb) {
    if (mutex) StopCurPlaySound(path);
    return StartSound(GetOrCreateFreeEventAudioBehaviour(), path, isReduceMusic, std::move(cb));
}

int32_t EventAudioExtend::PlaySound3D(engine::Transform* target, const std::string& path, bool isReduceMusic,
                                      bool mutex) {
    if (mutex) StopCurPlaySound(path);
    EventAudioBehaviour* b = GetOrCreateFreeEventAudioBehaviour();
    b->follow = true;
    b->followTrans = engine::Ref<engine::Transform>(target);
    return StartSound(b, path, isReduceMusic, AudioAction());
}

int32_t EventAudioExtend::PlaySound3D(const engine::Vector3& position, const std::string& path, bool isReduceMusic,
                                      bool mutex) {
    if (mutex) StopCurPlaySound(path);
    EventAudioBehaviour* b = GetOrCreateFreeEventAudioBehaviour();
    b->transform()->set_position(position);
    b->follow = false;
    return StartSound(b, path, isReduceMusic, AudioAction());
}

void EventAudioExtend::OnReduceMusic(EventAudioBehaviour* eventAudioBehaviour) {
    EventAudioBehaviour* music = MusicEvent();
    music->SetVolume(std::max(0.0f, musicVolume - reduceMusic));
    const std::weak_ptr<EventAudioExtend> self = weak_from_this();
    const AudioAction then = eventAudioBehaviour->playFinishCallBack;
    eventAudioBehaviour->PlayFinishCallBack(AudioAction(std::function<void()>([self, then] {
        if (auto extend = self.lock())
            if (EventAudioBehaviour* m = extend->musicEvent.Get()) m->SetVolume(extend->musicVolume);
        if (then) then();
    })));
}

bool EventAudioExtend::PauseSound(int32_t soundId, bool pause) {
    for (const auto& r : Listed())
        if (EventAudioBehaviour* b = r.Get(); b && b->Uuid == soundId) {
            b->SetPaused(pause);
            return true;
        }
    return false;
}

bool EventAudioExtend::PauseAllSound(bool pause) {
    for (const auto& r : Listed())
        if (EventAudioBehaviour* b = r.Get()) b->SetPaused(pause);
    return true;
}

bool EventAudioExtend::StopSound(int32_t soundId) {
    for (const auto& r : Listed())
        if (EventAudioBehaviour* b = r.Get(); b && b->Uuid == soundId) {
            b->Stop();
            return true;
        }
    return false;
}

bool EventAudioExtend::StopAllSound() {
    // Over a snapshot: a finish action may play a sound and so change the list.
    for (const auto& r : Listed())
        if (EventAudioBehaviour* b = r.Get(); b && b->pooled) b->Stop();
    return true;
}

bool EventAudioExtend::PauseAllAudio(bool pause) {
    PauseAllMusic(pause);
    PauseAllSound(pause);
    return true;
}

bool EventAudioExtend::StopAllAudio() {
    StopAllMusic();
    StopAllSound();
    return true;
}

void EventAudioExtend::LateUpdate(float elapseSeconds, float /*realElapseSeconds*/) {
    EventAudioBehaviourListCache::LateUpdate(elapseSeconds);
    DropFinished();
}

}  // namespace kelm::audio
