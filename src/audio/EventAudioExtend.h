#pragma once
// The event-middleware back end: plays by event path, banks and global parameters, on the
// pooled players and rules it shares with the clip back end.
#include <string>
#include <vector>

#include "audio/AudioAction.h"
#include "audio/EventAudioBehaviour.h"
#include "audio/EventAudioBehaviourListCache.h"
#include "audio/PooledAudioExtend.h"
#include "engine/object/Ref.h"

namespace kelm::engine {
class TextAsset;
}

namespace kelm::audio {

class EventAudioExtend : public PooledAudioExtend<EventAudioExtend, EventAudioBehaviour, EventAudioBehaviourListCache> {
public:
    void Init(engine::Transform* audioRoot, const std::vector<engine::TextAsset*>& banks, float reduceVolume) override;

    using PooledAudioExtend::PlaySound;
    int32_t PlaySound(const std::string& path, bool isReduceMusic, bool mutex, AudioAction cb) {
        return PlaySoundWith(path, isReduceMusic, mutex, std::move(cb));
    }

    // The music player, taken from the pool on first need.
    EventAudioBehaviour* MusicEvent() { return Music(); }
    // Banks from the bytes of text assets, without their sample data; null is skipped with
    // a warning.
    void LoadBank(engine::TextAsset* asset);
    void UnloadBank(engine::TextAsset* asset);
    void SetParameter(const std::string& name, const std::string& label);
    void SetParameter(const std::string& name, float value);
    // A player from the pool, listed as a sound player.
    EventAudioBehaviour* GetOrCreateFreeEventAudioBehaviour() { return ListedFreePlayer(); }

    engine::Ref<EventAudioBehaviour> musicEvent;

    static int32_t PlayerId(const EventAudioBehaviour& b) { return b.Uuid; }
    // An event player stays listed until it is both inactive and stopped.
    static bool Finished(const EventAudioBehaviour& b) { return !b.isActive && b.IsFree(); }
    engine::Ref<EventAudioBehaviour>& MusicSlot() { return musicEvent; }
};

}  // namespace kelm::audio
