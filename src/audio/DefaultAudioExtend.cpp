/*
 * Starts the clip back end by handing the audio root, the reduced volume and two listener types to
 * the shared pool set-up.
 */
#include "audio/DefaultAudioExtend.h"

#include "engine/audio/AudioListener.h"
#include "engine/audio/events/EventSystemListener.h"

namespace kelm::audio {

void DefaultAudioExtend::Init(engine::Transform* audioRoot, const std::vector<engine::TextAsset*>& /*banks*/,
                              float reduceVolume) {
    // Clips need no banks.
    InitPool<engine::AudioListener, engine::EventSystemListener>(audioRoot, reduceVolume);
}

}  // namespace kelm::audio
