#pragma once
// The pool of clip players, shared by every DefaultAudioExtend.
#include "audio/AudioBehaviourListCache.h"
#include "audio/DefaultAudioBehaviour.h"

namespace kelm::audio {

using DefaultAudioBehaviourListCache = AudioBehaviourListCache<DefaultAudioBehaviour, true>;

}  // namespace kelm::audio
