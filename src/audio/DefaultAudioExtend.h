#pragma once
// The clip back end: plays of clips built into the app package by resource path, on the
// pooled players and rules it shares with the event back end.
#include <string>
#include <vector>

#include "audio/DefaultAudioBehaviour.h"
#include "audio/DefaultAudioBehaviourListCache.h"
#include "audio/PooledAudioExtend.h"
#include "engine/object/Ref.h"

namespace kelm::engine {
class TextAsset;
}

namespace kelm::audio {

class DefaultAudioExtend
    : public PooledAudioExtend<DefaultAudioExtend, DefaultAudioBehaviour, DefaultAudioBehaviourListCache> {
public:
    void Init(engine::Transform* audioRoot, const std::vector<engine::TextAsset*>& banks, float reduceVolume) override;

    // The music player, taken from the pool on first need.
    DefaultAudioBehaviour* MusicAudio() { return Music(); }
    // A player from the pool, listed as a sound player.
    DefaultAudioBehaviour* GetOrCreateDefaultAudioBehaviour() { return ListedFreePlayer(); }

    engine::Ref<DefaultAudioBehaviour> musicAudio;

    static int32_t PlayerId(const DefaultAudioBehaviour& b) { return b.Uuid(); }
    // A clip player is free again once its play has ended.
    static bool Finished(const DefaultAudioBehaviour& b) { return b.IsFree(); }
    engine::Ref<DefaultAudioBehaviour>& MusicSlot() { return musicAudio; }
};

}  // namespace kelm::audio
