#include "engine/render/SpriteRenderer.h"

#include <cmath>

#include "engine/core/Transform.h"

namespace kelm::engine {

Vector2 SpriteRenderer::WorldSize() const {
    const Sprite* s = sprite();
    if (!s) return {0.0f, 0.0f};
    Vector3 scale = transform() ? transform()->lossyScale() : Vector3One();
    Vector2 size = s->size();
    return {size.x * std::fabs(scale.x), size.y * std::fabs(scale.y)};
}

}  // namespace kelm::engine
