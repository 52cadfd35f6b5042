/*
 * Gathers the trail renderers under its object once in Awake and clears them in OnDisable,
 * skipping those destroyed in between.
 */
#include "render/TrailRendererController.h"

#include "engine/core/GameObject.h"

namespace kelm::render {

void TrailRendererController::Awake() {
    trailRenderers.clear();
    for (engine::TrailRenderer* trail : gameObject()->GetComponentsInChildren<engine::TrailRenderer>())
        trailRenderers.emplace_back(trail);
}

void TrailRendererController::OnDisable() {
    for (const auto& ref : trailRenderers)
        if (engine::TrailRenderer* trail = ref.Get()) trail->Clear();
}

}  // namespace kelm::render
