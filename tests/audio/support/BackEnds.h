/*
 * Wraps each audio back end in a struct of static helpers with the same member names, so one piece
 * of test code can take either struct and run unchanged. The structs hold no state: it lives in
 * the Extend object passed in and in the players' static id counter and cache, which outlast a
 * single Extend. Init comes first, and for the event back end it needs the content project
 * started, because it reads the master banks through ResMgr. Players are returned as raw pointers
 * out of the Extend's own references, null when there is none.
 */
#pragma once
// The two back ends side by side for tests of the contract they share: what each plays,
// and how to read its players.
#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "audio/DefaultAudioBehaviourListCache.h"
#include "audio/DefaultAudioExtend.h"
#include "audio/EventAudioBehaviourListCache.h"
#include "audio/EventAudioExtend.h"
#include "audio/support/AudioContent.h"
#include "resources/ResMgr.h"

namespace kelm::test {

struct EventBackEnd {
    using Extend = audio::EventAudioExtend;
    using Player = audio::EventAudioBehaviour;
    static constexpr const char* kMusic = kMusicEvent;
    static constexpr const char* kClick = kClickEvent;  // 0.1 s
    // Silent but timed: the event has a length and no clip, so it still ends after 0.5 s.
    static constexpr const char* kLong = kShortEvent;   // 0.5 s

    static void Init(Extend& e, engine::Transform* root) {
        e.Init(root,
               {resources::ResMgr::LoadTextAsset("VuxoResources/Master.strings.bytes"),
                resources::ResMgr::LoadTextAsset("VuxoResources/Master.bytes")},
               0.4f);
    }
    static Player* Music(Extend& e) { return e.musicEvent.Get(); }
    static float Volume(Player* p) { return p->musicVolume; }
    static int32_t Id(Player* p) { return p->Uuid; }
    // Returned by reference, so a test can set the counter as well as read it.
    static int32_t& Counter() { return Player::uuid; }
    static size_t Pooled() { return audio::EventAudioBehaviourListCache::AudioCache.size(); }
    static void SetFinish(Player* p, std::function<void()> fn) { p->PlayFinishCallBack(audio::AudioAction(fn)); }
    // A linear search that skips empty entries; null means that no listed player carries the id
    // now.
    static Player* Listed(Extend& e, int32_t id) {
        for (auto& r : e.soundCaches)
            if (r && r->Uuid == id) return r.Get();
        return nullptr;
    }
    // Whether the player is sounding its latest play.
    static bool Sounding(Player* p) {
        // Validity is checked first, so the state is asked only of a live instance. Pause needs
        // its own check because it is kept apart from the playback state.
        return p->instanceCache.isValid() && p->instanceCache.playbackState() != engine::PlaybackState::Stopped &&
               !p->instanceCache.paused();
    }
};

struct ClipBackEnd {
    using Extend = audio::DefaultAudioExtend;
    using Player = audio::DefaultAudioBehaviour;
    static constexpr const char* kMusic = kMusicClip;
    static constexpr const char* kClick = kClickClip;  // 0.1 s
    static constexpr const char* kLong = kMusicClip;   // 1 s

    // Clips need no banks, hence the empty list.
    static void Init(Extend& e, engine::Transform* root) { e.Init(root, {}, 0.4f); }
    static Player* Music(Extend& e) { return e.musicAudio.Get(); }
    static float Volume(Player* p) { return p->audioSource->volume(); }
    static int32_t Id(Player* p) { return p->Uuid(); }
    static int32_t& Counter() { return Player::uuid; }
    static size_t Pooled() { return audio::DefaultAudioBehaviourListCache::AudioCache.size(); }
    static void SetFinish(Player* p, std::function<void()> fn) { p->PlayFinishCallBack(audio::AudioAction(fn)); }
    static Player* Listed(Extend& e, int32_t id) {
        for (auto& r : e.soundCaches)
            if (r && r->Uuid() == id) return r.Get();
        return nullptr;
    }
    // False while the clip is still loading, so a frame has to run after a play before this can be
    // true.
    static bool Sounding(Player* p) { return p->audioSource->isPlaying(); }
};

}  // namespace kelm::test
