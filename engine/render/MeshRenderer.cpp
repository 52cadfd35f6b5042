/*
 * Places a mesh in the world by carrying its local box through the object's transform, and loads
 * that box from serialized fields.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/assets/FieldSetters.h"
#include "engine/core/Transform.h"

namespace kelm::engine {

std::optional<Bounds> MeshRenderer::DrawnBounds() const {
    // Without a transform there is no world position, so no box is reported.
    if (!transform()) return std::nullopt;
    return Bounds::Transformed(transform()->localToWorldMatrix(), meshBounds_);
}

bool MeshRenderer::SetSerializedField(std::string_view name, const SerializedValue& value) {
    static const FieldSetters<MeshRenderer> kFields{
        {"meshCenter", Into<MeshRenderer>([](MeshRenderer& r) -> Vector3& { return r.meshBounds_.center; })},
        {"meshSize",
         [](MeshRenderer& r, const SerializedValue& v) {
             // Rebuilds the box around its present centre; an unreadable size leaves it unchanged.
             if (auto s = v.AsVector3()) r.meshBounds_ = Bounds(r.meshBounds_.center, *s);
         }},
    };
    return kFields.Apply(*this, name, value) || Renderer::SetSerializedField(name, value);
}

}  // namespace kelm::engine
