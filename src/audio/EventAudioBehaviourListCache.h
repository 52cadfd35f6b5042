#pragma once
// The pool of event players, shared by every EventAudioExtend.
#include "audio/AudioBehaviourListCache.h"
#include "audio/EventAudioBehaviour.h"

namespace kelm::audio {

using EventAudioBehaviourListCache = AudioBehaviourListCache<EventAudioBehaviour, false>;

}  // namespace kelm::audio
