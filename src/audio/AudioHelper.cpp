/*
 * Builds the fallback back end here, so the header needs no DefaultAudioExtend include.
 */
#include "audio/AudioHelper.h"

#include "audio/DefaultAudioExtend.h"

namespace kelm::audio {

const std::shared_ptr<IAudioExtend>& AudioHelper::AudioExtend() {
    if (!audioExtend) audioExtend = std::make_shared<DefaultAudioExtend>();
    return audioExtend;
}

}  // namespace kelm::audio
