#pragma once
// Screen capture for the game's scripts. The start-up attaches it to the scene object
// "capture_screen_firstscene_go".
#include "engine/core/Component.h"

namespace kelm::platform {

class CaptureScreen : public engine::Behaviour {
    KELM_COMPONENT(CaptureScreen, engine::Behaviour)
};

}  // namespace kelm::platform
