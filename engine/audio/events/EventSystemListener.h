#pragma once
// The middleware's listener, on the camera that hears the events. The host's events have
// no positions, so it marks where the listener is and nothing more.
#include "engine/core/Component.h"

namespace kelm::engine {

class EventSystemListener : public Behaviour {
    KELM_COMPONENT(EventSystemListener, Behaviour)
};

}  // namespace kelm::engine
