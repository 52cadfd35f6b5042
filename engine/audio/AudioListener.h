#pragma once
// The engine's listener, on the camera that hears the scene. The mix is what it hears: the
// host keeps no positions for sound, so the listener's one setting is the volume of the
// whole mix.
#include "engine/core/Component.h"

namespace kelm::engine {

class AudioListener : public Behaviour {
    KELM_COMPONENT(AudioListener, Behaviour)
public:
    // Volume of the whole mix, kept as set and mixed within [0, 1].
    static float volume();
    static void set_volume(float volume);
};

}  // namespace kelm::engine
