#pragma once
// Clears the trails under its object when it is disabled, so a pooled effect does not
// drag its old trail to its next place.
#include <vector>

#include "engine/core/Component.h"
#include "engine/object/Ref.h"
#include "engine/render/TrailRenderer.h"

namespace kelm::render {

class TrailRendererController : public engine::Behaviour {
    KELM_COMPONENT(TrailRendererController, engine::Behaviour)
public:
    // Found on its object and its active children when it is created; later trails are not.
    std::vector<engine::Ref<engine::TrailRenderer>> trailRenderers;

    void Awake() override;
    void OnDisable() override;
};

}  // namespace kelm::render
