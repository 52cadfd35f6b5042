#pragma once
// What the clip and event back ends share: one music player and a list of sound players
// from a shared pool, volumes and mutes, ducking of the music while a sound plays, the
// mutex rule, and the pauses and stops by id.
//
// Self supplies, by name: PlayerId(const Player&), Finished(const Player&) (a listed
// player whose play has ended) and MusicSlot() (its music player reference).
// Held by shared ownership: the actions that restore ducked music keep only a weak
// reference to their back end.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "audio/AudioAction.h"
#include "audio/IAudioExtend.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/object/Ref.h"
#include "engine/render/Camera.h"

namespace kelm::audio {

template <class Self, class Player, class Cache>
class PooledAudioExtend : public IAudioExtend, public std::enable_shared_from_this<Self> {
public:
    // Volumes are kept as set; a negative or NaN one mixes as silence.
    float MusicVolume() const override { return musicVolume; }
    void set_MusicVolume(float value) override {
        musicVolume = value;
        if (Player* m = self().MusicSlot().Get()) m->SetVolume(value);
    }
    float SoundVolume() const override { return soundVolume; }
    void set_SoundVolume(float value) override {
        soundVolume = value;
        for (const auto& r : Listed())
            if (Player* b = r.Get()) b->SetVolume(value);
    }
    bool MusicMute() const override { return musicMute; }
    void set_MusicMute(bool value) override {
        if (value == musicMute) return;
        musicMute = value;
        if (value) {
            lastMusicVolume = musicVolume;
            set_MusicVolume(0.0f);
        } else {
            set_MusicVolume(lastMusicVolume);
        }
    }
    bool SoundMute() const override { return soundMute; }
    void set_SoundMute(bool value) override {
        if (value == soundMute) return;
        soundMute = value;
        if (value) {
            lastSoundVolume = soundVolume;
            set_SoundVolume(0.0f);
        } else {
            set_SoundVolume(lastSoundVolume);
        }
    }

    void Release() override {
        Forget();
        Cache::Release();
    }

    int32_t PlayMusic(const std::string& path, bool isLoop, float delay) override {
        Player* m = Music();
        // The player may have been a sound player: its last finish action is not the music's.
        m->PlayFinishCallBack(AudioAction());
        m->InitData(path, isLoop, delay);
        m->SetVolume(musicVolume);
        return Self::PlayerId(*m);
    }
    int32_t PlayMusic3D(engine::Transform* target, const std::string& path, bool isLoop, float delay) override {
        Player* m = Music();
        m->follow = true;
        m->followTrans = engine::Ref<engine::Transform>(target);
        return PlayMusic(path, isLoop, delay);
    }
    int32_t PlayMusic3D(const engine::Vector3& position, const std::string& path, bool isLoop, float delay) override {
        Player* m = Music();
        m->transform()->set_position(position);
        m->follow = false;
        return PlayMusic(path, isLoop, delay);
    }
    bool PauseMusic(int32_t musicId, bool pause) override {
        Player* m = Music();
        if (musicId == Self::PlayerId(*m)) m->SetPaused(pause);
        return true;
    }
    bool PauseAllMusic(bool pause) override {
        Music()->SetPaused(pause);
        return true;
    }
    bool StopMusic(int32_t musicId) override {
        Player* m = Music();
        if (musicId == Self::PlayerId(*m)) m->Stop();
        return true;
    }
    bool StopAllMusic() override {
        Music()->Stop();
        return true;
    }

    int32_t PlaySound(const std::string& path, bool isReduceMusic, bool mutex) override {
        return PlaySoundWith(path, isReduceMusic, mutex, AudioAction());
    }
    int32_t PlaySound3D(engine::Transform* target, const std::string& path, bool isReduceMusic, bool mutex) override {
        if (mutex) StopCurPlaySound(path);
        Player* b = ListedFreePlayer();
        b->follow = true;
        b->followTrans = engine::Ref<engine::Transform>(target);
        return StartSound(b, path, isReduceMusic, AudioAction());
    }
    int32_t PlaySound3D(const engine::Vector3& position, const std::string& path, bool isReduceMusic,
                        bool mutex) override {
        if (mutex) StopCurPlaySound(path);
        Player* b = ListedFreePlayer();
        b->transform()->set_position(position);
        b->follow = false;
        return StartSound(b, path, isReduceMusic, AudioAction());
    }
    bool PauseSound(int32_t soundId, bool pause) override {
        for (const auto& r : Listed())
            if (Player* b = r.Get(); b && Self::PlayerId(*b) == soundId) {
                b->SetPaused(pause);
                return true;
            }
        return false;
    }
    bool PauseAllSound(bool pause) override {
        for (const auto& r : Listed())
            if (Player* b = r.Get()) b->SetPaused(pause);
        return true;
    }
    bool StopSound(int32_t soundId) override {
        for (const auto& r : Listed())
            if (Player* b = r.Get(); b && Self::PlayerId(*b) == soundId) {
                b->Stop();
                return true;
            }
        return false;
    }
    bool StopAllSound() override {
        // Over a snapshot: a finish action may play a sound and so change the list.
        for (const auto& r : Listed())
            if (Player* b = r.Get(); b && b->pooled) b->Stop();
        return true;
    }

    bool PauseAllAudio(bool pause) override {
        PauseAllMusic(pause);
        PauseAllSound(pause);
        return true;
    }
    bool StopAllAudio() override {
        StopAllMusic();
        StopAllSound();
        return true;
    }
    void CleanAudios() override {
        StopAllMusic();
        StopAllSound();
        Forget();
    }
    void LateUpdate(float elapseSeconds, float /*realElapseSeconds*/) override {
        Cache::LateUpdate(elapseSeconds);
        DropFinished();
    }

    // Stops every listed running sound of exactly this path.
    void StopCurPlaySound(const std::string& path) {
        for (const auto& r : Listed())
            if (Player* b = r.Get(); b && b->pooled && !b->IsFree() && b->audioId == path) b->Stop();
    }
    // Ducks the music while that sound player plays: its finish action restores the music
    // volume, then runs the action it had.
    void OnReduceMusic(Player* player) {
        Player* music = Music();
        music->SetVolume(std::max(0.0f, musicVolume - reduceMusic));
        const std::weak_ptr<Self> weak = this->weak_from_this();
        const AudioAction then = player->playFinishCallBack;
        player->PlayFinishCallBack(AudioAction(std::function<void()>([weak, then] {
            if (auto extend = weak.lock())
                if (Player* m = extend->MusicSlot().Get()) m->SetVolume(extend->musicVolume);
            if (then) then();
        })));
    }

    // The listed sound players, each once.
    std::vector<engine::Ref<Player>> soundCaches;
    float reduceMusic = 0.0f;
    float musicVolume = 1.0f;
    float soundVolume = 1.0f;
    float lastMusicVolume = 0.0f;
    bool musicMute = false;
    float lastSoundVolume = 0.0f;
    bool soundMute = false;

protected:
    // The pool's root and the duck amount; the main camera hears through Listener only.
    template <class Listener, class OtherListener>
    void InitPool(engine::Transform* audioRoot, float reduceVolume) {
        Cache::AudioRoot = engine::Ref<engine::Transform>(audioRoot);
        reduceMusic = reduceVolume;
        if (engine::Camera* camera = engine::Camera::main()) {
            engine::GameObject* go = camera->gameObject();
            if (auto* other = go->GetComponent<OtherListener>()) engine::DestroyImmediate(other);
            if (!go->GetComponent<Listener>()) go->AddComponent<Listener>();
        }
    }
    // The music player, taken from the pool on first need.
    Player* Music() {
        engine::Ref<Player>& slot = self().MusicSlot();
        Player* m = slot.Get();
        if (!m || !m->pooled) {
            m = Cache::Get();
            m->reservedForMusic = true;
            slot = engine::Ref<Player>(m);
        }
        return m;
    }
    // A player from the pool, listed as a sound player.
    Player* ListedFreePlayer() {
        DropFinished();
        Player* b = Cache::Get();
        if (std::none_of(soundCaches.begin(), soundCaches.end(), [&](const auto& r) { return r.Get() == b; }))
            soundCaches.emplace_back(b);
        return b;
    }
    int32_t PlaySoundWith(const std::string& path, bool isReduceMusic, bool mutex, AudioAction cb) {
        if (mutex) StopCurPlaySound(path);
        return StartSound(ListedFreePlayer(), path, isReduceMusic, std::move(cb));
    }

private:
    Self& self() { return static_cast<Self&>(*this); }

    int32_t StartSound(Player* player, const std::string& path, bool isReduceMusic, AudioAction cb) {
        player->InitData(path, false, 0.0f);
        player->SetVolume(soundVolume);
        player->PlayFinishCallBack(std::move(cb));
        if (isReduceMusic) OnReduceMusic(player);
        return Self::PlayerId(*player);
    }
    // Forgets the music player and the sound list.
    void Forget() {
        engine::Ref<Player>& slot = self().MusicSlot();
        if (Player* m = slot.Get()) m->reservedForMusic = false;
        slot.Reset();
        soundCaches.clear();
    }
    // Players that have ended leave the list.
    void DropFinished() {
        std::erase_if(soundCaches, [](const engine::Ref<Player>& r) {
            const Player* b = r.Get();
            return !b || !b->pooled || Self::Finished(*b);
        });
    }
    // A snapshot of the list: finish actions may change it during a walk.
    std::vector<engine::Ref<Player>> Listed() const { return soundCaches; }
};

}  // namespace kelm::audio
