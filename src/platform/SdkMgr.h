#pragma once
// The publisher SDK's manager on the boot object.
#include "engine/core/Component.h"

namespace kelm::platform {

class SdkMgr : public engine::Behaviour {
    KELM_COMPONENT(SdkMgr, engine::Behaviour)
};

}  // namespace kelm::platform
