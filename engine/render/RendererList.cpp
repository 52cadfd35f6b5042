/*
 * Selects the passes to draw from a culling result and puts them in order. Create walks the
 * visible renderers, their material slots and each shader's passes, filtering at every level so
 * that an item is stored only when all conditions hold. Sorting follows once everything is
 * gathered.
 */
#include "engine/render/RendererList.h"

#include <algorithm>

#include "engine/assets/Material.h"
#include "engine/assets/Shader.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"

namespace kelm::engine {

namespace {

bool Has(SortingCriteria criteria, SortingCriteria bit) {
    return (static_cast<int>(criteria) & static_cast<int>(bit)) != 0;
}

}  // namespace

RendererList RendererList::Create(const RendererListDesc& desc) {
    RendererList list;
    if (!desc.cullingResults || !desc.camera) {
        Log::Error("RendererList: a renderer list needs culling results and a camera");
        return list;
    }
    // Set before anything is gathered, so a list that matches nothing is still valid, just empty.
    // Only missing culling results or a missing camera leave it invalid.
    list.valid_ = true;
    for (Renderer* r : desc.cullingResults->visibleRenderers()) {
        const int layer = r->layer();
        // The range check must precede the shift, which is undefined for 32 or more. A mask of 5
        // (bits 0 and 2) keeps layers 0 and 2.
        if (layer < 0 || layer > 31 || !(desc.layerMask & (1 << layer))) continue;
        for (Material* m : r->sharedMaterials()) {
            if (!m) continue;
            const Shader* shader = m->shader();
            if (!shader) continue;
            // Both bounds are inclusive: queue 2500 falls in opaque() and 2501 in transparent().
            if (m->renderQueue() < desc.renderQueueRange.lowerBound ||
                m->renderQueue() > desc.renderQueueRange.upperBound)
                continue;
            for (int i = 0; i < shader->passCount(); ++i) {
                const std::string mode = shader->FindPassTagValue(i, Shader::kLightModeTag);
                if (mode != desc.passName.name || !m->GetShaderPassEnabled(mode)) continue;
                list.items_.push_back({Ref<Renderer>(r), Ref<Material>(m), i, shader->passes()[i].name});
            }
        }
    }
    const Transform* eye = desc.camera->transform();
    const Vector3 from = eye ? eye->position() : Vector3Zero();
    auto distance = [&](const RendererListItem& item) { return glm::length(item.renderer->bounds().center - from); };
    const SortingCriteria c = desc.sortingCriteria;
    // Keys are tried in turn, each deciding only when the two values differ. CommonOpaque (59)
    // contains bit 8 and not 4, so nearer items come first; CommonTransparent (23) contains bit 4,
    // so farther ones do. If both bits are set, back to front wins. The stable sort leaves ties in
    // the order gathered, which keeps the passes of one material in shader order unless another
    // key separates them.
    std::stable_sort(list.items_.begin(), list.items_.end(), [&](const RendererListItem& a, const RendererListItem& b) {
        if (Has(c, SortingCriteria::SortingLayer) && a.renderer->sortingOrder() != b.renderer->sortingOrder())
            return a.renderer->sortingOrder() < b.renderer->sortingOrder();
        if (Has(c, SortingCriteria::RenderQueue) && a.material->renderQueue() != b.material->renderQueue())
            return a.material->renderQueue() < b.material->renderQueue();
        if (Has(c, SortingCriteria::BackToFront)) return distance(a) > distance(b);
        if (Has(c, SortingCriteria::QuantizedFrontToBack)) return distance(a) < distance(b);
        return false;
    });
    return list;
}

}  // namespace kelm::engine
