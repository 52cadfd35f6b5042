/*
 * Filters the scene's renderers for one camera and keeps weak references to those that pass, so a
 * result can outlive its renderers.
 */
#include "engine/render/CullingResults.h"

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"

namespace kelm::engine {

CullingResults CullingResults::Cull(const Camera& camera) {
    CullingResults out;
    for (Renderer* r : FindObjectsOfType<Renderer>()) {
        if (!r->isActiveAndEnabled()) continue;
        const int layer = r->layer();
        // Layer 3 tests bit 8 of the mask. The range check comes first because shifting by a
        // negative or too large count is undefined.
        if (layer < 0 || layer > 31 || !(camera.cullingMask() & (1 << layer))) continue;
        if (r->IsVisibleFrom(camera)) out.visible_.emplace_back(r);
    }
    return out;
}

std::vector<Renderer*> CullingResults::visibleRenderers() const {
    std::vector<Renderer*> out;
    for (const auto& r : visible_)
        if (Renderer* live = r.Get()) out.push_back(live);
    return out;
}

bool CullingResults::Contains(const Renderer* renderer) const {
    // A destroyed renderer's reference yields null, so a null argument must not match.
    for (const auto& r : visible_)
        if (renderer && r.Get() == renderer) return true;
    return false;
}

}  // namespace kelm::engine
