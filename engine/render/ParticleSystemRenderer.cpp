/*
 * Gives particles a world-space box by transforming a configured local one, since there are no
 * particles to measure. The box's centre and size load as separate fields.
 */
#include "engine/render/ParticleSystemRenderer.h"

#include "engine/assets/FieldSetters.h"
#include "engine/core/Transform.h"

namespace kelm::engine {

std::optional<Bounds> ParticleSystemRenderer::DrawnBounds() const {
    // An absent transform means no bounds rather than a box at the origin.
    if (!transform()) return std::nullopt;
    return Bounds::Transformed(transform()->localToWorldMatrix(), localBounds_);
}

bool ParticleSystemRenderer::SetSerializedField(std::string_view name, const SerializedValue& value) {
    static const FieldSetters<ParticleSystemRenderer> kFields{
        {"boundsCenter",
         Into<ParticleSystemRenderer>([](ParticleSystemRenderer& r) -> Vector3& { return r.localBounds_.center; })},
        {"boundsSize",
         [](ParticleSystemRenderer& r, const SerializedValue& v) {
             // The centre is carried over, so setting the size does not move the box.
             if (auto s = v.AsVector3()) r.localBounds_ = Bounds(r.localBounds_.center, *s);
         }},
    };
    return kFields.Apply(*this, name, value) || Renderer::SetSerializedField(name, value);
}

}  // namespace kelm::engine
