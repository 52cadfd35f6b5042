/*
 * Passes the listener's volume to and from the audio system's master volume, keeping no state.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioSystem.h"

namespace kelm::engine {

float AudioListener::volume() { return AudioSystem::masterVolume(); }

void AudioListener::set_volume(float volume) { AudioSystem::SetMasterVolume(volume); }

}  // namespace kelm::engine
