#pragma once
// Destroys its own scene object (at the end of the frame) when it starts.
#include "engine/core/Component.h"

namespace kelm::boot {

class OnStartDestroy : public engine::Behaviour {
    KELM_COMPONENT(OnStartDestroy, engine::Behaviour)

protected:
    void Start() override;
};

}  // namespace kelm::boot
