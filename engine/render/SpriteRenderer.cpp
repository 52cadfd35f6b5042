/*
 * Computes a sprite's size and bounds from its own rect and the object's transform on each call,
 * storing neither.
 */
#include "engine/render/SpriteRenderer.h"

#include <cmath>

#include "engine/assets/FieldSetters.h"
#include "engine/core/Transform.h"

namespace kelm::engine {

Vector2 SpriteRenderer::WorldSize() const {
    const Sprite* s = sprite();
    if (!s) return {0.0f, 0.0f};
    Vector3 scale = transform() ? transform()->lossyScale() : Vector3One();
    Vector2 size = s->size();
    // A negative scale mirrors the sprite, so its sign is dropped to keep the size from turning
    // negative.
    return {size.x * std::fabs(scale.x), size.y * std::fabs(scale.y)};
}

std::optional<Bounds> SpriteRenderer::DrawnBounds() const {
    const Sprite* s = sprite();
    if (!s || !transform()) return std::nullopt;
    // The pivot is a fraction of the size. For width 2 and pivot x 0 the centre lies at (0.5 - 0)
    // * 2 = 1, or at -1 when flipped in x.
    const Vector2 size = s->size();
    const Vector2 pivot = s->pivot();
    // Flipping mirrors the sprite about its pivot.
    const float cx = (0.5f - pivot.x) * size.x * (flipX_ ? -1.0f : 1.0f);
    const float cy = (0.5f - pivot.y) * size.y * (flipY_ ? -1.0f : 1.0f);
    return Bounds::Transformed(transform()->localToWorldMatrix(), Bounds({cx, cy, 0.0f}, {size.x, size.y, 0.0f}));
}

bool SpriteRenderer::SetSerializedField(std::string_view name, const SerializedValue& value) {
    static const FieldSetters<SpriteRenderer> kFields{
        {"sprite",
         [](SpriteRenderer& r, const SerializedValue& v) {
             // A value that yields no sprite reference leaves the current sprite in place.
             if (auto s = v.AsAsset<Sprite>()) r.set_sprite(*s);
         }},
        {"color", Setter(&SpriteRenderer::set_color)},
        {"flipX", Setter(&SpriteRenderer::set_flipX)},
        {"flipY", Setter(&SpriteRenderer::set_flipY)},
    };
    return kFields.Apply(*this, name, value) || Renderer::SetSerializedField(name, value);
}

}  // namespace kelm::engine
