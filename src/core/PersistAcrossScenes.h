#pragma once
// Keeps its scene object alive across scene loads.
#include "engine/core/Component.h"

namespace kelm::core {

class PersistAcrossScenes : public engine::Behaviour {
    KELM_COMPONENT(PersistAcrossScenes, engine::Behaviour)

protected:
    void Awake() override;
};

}  // namespace kelm::core
