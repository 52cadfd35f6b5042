/*
 * Manages the material slots of a drawing component and decides whether its box can be seen. The
 * slots refer to materials, while owned_ keeps alive the private copies that some slots point to.
 * OwnedCopyAt moves a slot from shared to owned, and CopyFrom keeps that distinction when a
 * renderer is cloned. Both visibility and bounds rest on DrawnBounds, which derived classes
 * override.
 */
#include "engine/render/Renderer.h"

#include <algorithm>

#include "engine/assets/FieldSetters.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

namespace kelm::engine {

Renderer::~Renderer() = default;

int Renderer::layer() const { return gameObject() ? gameObject()->layer() : 0; }

Bounds Renderer::bounds() const {
    if (auto b = DrawnBounds()) return *b;
    Bounds empty;
    if (transform()) empty.center = transform()->position();
    return empty;
}

// Looks at the box alone, not at whether the renderer is enabled or which layer it is on;
// isVisible adds the active check.
bool Renderer::IsVisibleFrom(const Camera& camera) const {
    const auto drawn = DrawnBounds();
    if (!drawn) return false;
    // The box is outside when it lies wholly behind one of the six clip planes.
    const Matrix4x4 m = camera.projectionMatrix() * camera.worldToCameraMatrix();
    // glm indexes a matrix by column first, so m[0][0], m[1][0], m[2][0], m[3][0] is the first
    // row. Row 3 yields clip w.
    const Vector4 row[4] = {{m[0][0], m[1][0], m[2][0], m[3][0]},
                            {m[0][1], m[1][1], m[2][1], m[3][1]},
                            {m[0][2], m[1][2], m[2][2], m[3][2]},
                            {m[0][3], m[1][3], m[2][3], m[3][3]}};
    for (int axis = 0; axis < 3; ++axis)
        for (float side : {1.0f, -1.0f}) {
            // Gives the planes w + x >= 0, w - x >= 0 and the same for y and z, so depth is tested
            // against -w to w. They are left unnormalised, since only the sign of the result
            // matters.
            const Vector4 plane = row[3] + side * row[axis];
            const Vector3 n(plane);
            // The farthest the box extends along the normal. With n = (1, 0, 0), plane.w = 4 and
            // extents.x = 2, a centre at x = -5 gives -5 + 4 + 2 = 1 and stays; at x = -7 it gives
            // -1 and is outside. A box near a frustum corner can pass all six tests without
            // touching the view, so the answer errs towards visible.
            const float reach = glm::dot(glm::abs(n), drawn->extents);
            if (glm::dot(n, drawn->center) + plane.w + reach < 0.0f) return false;
        }
    return true;
}

bool Renderer::isVisible() const {
    if (!isActiveAndEnabled()) return false;
    for (const Camera* c : Camera::allCameras())
        if (IsVisibleFrom(*c)) return true;
    return false;
}

Material* Renderer::sharedMaterial() const { return slots_.empty() ? nullptr : slots_[0].Get(); }

void Renderer::set_sharedMaterial(Material* m) {
    if (slots_.empty())
        slots_.emplace_back(m);
    else
        slots_[0] = Ref<Material>(m);
}

std::vector<Material*> Renderer::sharedMaterials() const {
    std::vector<Material*> out;
    out.reserve(slots_.size());
    for (const auto& r : slots_) out.push_back(r.Get());
    return out;
}

void Renderer::set_sharedMaterials(const std::vector<Material*>& materials) {
    slots_.clear();
    for (Material* m : materials) slots_.emplace_back(m);
}

// The slot must be below slots_.size(). A slot already holding an owned copy returns that same
// copy, so repeated calls do not copy again. Two slots sharing one material end up with two
// separate copies.
Material* Renderer::OwnedCopyAt(size_t slot) {
    Material* m = slots_[slot].Get();
    if (!m) return nullptr;
    for (const auto& own : owned_)
        if (own.get() == m) return m;
    // Copies stay until the renderer goes, even when a slot is later given another material,
    // so a handle taken from `material` never dangles early.
    owned_.push_back(std::make_unique<Material>(*m));
    // Pointing the slot at the copy means sharedMaterial and sharedMaterials return it from now on
    // too.
    slots_[slot] = Ref<Material>(owned_.back().get());
    return owned_.back().get();
}

void Renderer::OnDestroy() { owned_.clear(); }

void Renderer::CopyFrom(const Renderer& source, const CloneMap&) {
    slots_.clear();
    // A slot that uses one of the source's own copies needs a new copy here, because the source
    // destroys its copies when it goes. Shared and empty slots are carried over as they are.
    for (const auto& slot : source.slots_) {
        Material* m = slot.Get();
        const bool owned = m && std::any_of(source.owned_.begin(), source.owned_.end(),
                                            [m](const std::unique_ptr<Material>& own) { return own.get() == m; });
        if (owned) {
            owned_.push_back(std::make_unique<Material>(*m));
            slots_.emplace_back(owned_.back().get());
        } else {
            slots_.push_back(slot);
        }
    }
    lightmapIndex_ = source.lightmapIndex_;
    lightmapScaleOffset_ = source.lightmapScaleOffset_;
    sortingOrder_ = source.sortingOrder_;
}

Material* Renderer::material() { return slots_.empty() ? nullptr : OwnedCopyAt(0); }

std::vector<Material*> Renderer::materials() {
    std::vector<Material*> out;
    out.reserve(slots_.size());
    for (size_t i = 0; i < slots_.size(); ++i) out.push_back(OwnedCopyAt(i));
    return out;
}

bool Renderer::SetSerializedField(std::string_view name, const SerializedValue& value) {
    static const FieldSetters<Renderer> kFields{
        {"materials",
         [](Renderer& r, const SerializedValue& v) {
             auto items = v.AsArray();
             // A value that is not an array leaves the current slots untouched.
             if (!items) return;
             std::vector<Material*> read;
             for (const auto& item : *items) {
                 auto m = item.AsAsset<Material>();
                 read.push_back(m ? *m : nullptr);  // a bad slot stays empty, so the others keep their places
             }
             r.set_sharedMaterials(read);
         }},
        {"lightmapIndex", Setter(&Renderer::set_lightmapIndex)},
        {"lightmapScaleOffset", Setter(&Renderer::set_lightmapScaleOffset)},
        {"sortingOrder", Setter(&Renderer::set_sortingOrder)},
    };
    // Names that the table does not handle fall through to Behaviour.
    return kFields.Apply(*this, name, value) || Behaviour::SetSerializedField(name, value);
}

}  // namespace kelm::engine
