#pragma once
// The first scene's only job: move on to the scene "Game" on the next frame.
#include "engine/core/Component.h"

namespace kelm::boot {

class FirstSceneChanger : public engine::Behaviour {
    KELM_COMPONENT(FirstSceneChanger, engine::Behaviour)

public:
    void LoadScene();

protected:
    void Start() override;
};

}  // namespace kelm::boot
