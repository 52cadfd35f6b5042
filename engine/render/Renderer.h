#pragma once
// What every drawing component shares: materials, light-map placement, sorting and the
// box it covers, from which the cameras decide whether it is visible.
//
// Material slots hold shared materials (assets owned elsewhere). `material` and `materials`
// give this renderer its own copies: on first access each shared slot is replaced by a copy
// the renderer owns, and those copies are destroyed with the renderer.
#include <memory>
#include <optional>
#include <vector>

#include "engine/assets/Material.h"
#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/object/Ref.h"
#include "engine/render/Bounds.h"

namespace kelm::engine {

class Camera;

class Renderer : public Behaviour {
    KELM_COMPONENT(Renderer, Behaviour)
public:
    ~Renderer() override;

    // Its object's layer.
    int layer() const;
    // World-space box of what it draws; an empty box at its position when it draws nothing.
    Bounds bounds() const;
    // Active, enabled, drawing something, and inside the view of at least one camera.
    bool isVisible() const;
    bool IsVisibleFrom(const Camera& camera) const;

    // The first slot; null without slots. Setting it keeps the other slots.
    Material* sharedMaterial() const;
    void set_sharedMaterial(Material* m);
    // One entry per slot, null where the slot is empty or its material was destroyed.
    std::vector<Material*> sharedMaterials() const;
    void set_sharedMaterials(const std::vector<Material*>& materials);

    // The first slot as this renderer's own copy (made on first access); null for an empty slot.
    Material* material();
    // Puts m in the first slot as it is, shared.
    void set_material(Material* m) { set_sharedMaterial(m); }
    // Every slot as this renderer's own copy.
    std::vector<Material*> materials();
    void set_materials(const std::vector<Material*>& materials) { set_sharedMaterials(materials); }

    // Index into LightmapSettings::lightmaps; -1 for none.
    int lightmapIndex() const { return lightmapIndex_; }
    void set_lightmapIndex(int index) { lightmapIndex_ = index; }
    // x, y scale and z, w offset of the light-map coordinates.
    Vector4 lightmapScaleOffset() const { return lightmapScaleOffset_; }
    void set_lightmapScaleOffset(const Vector4& v) { lightmapScaleOffset_ = v; }
    int sortingOrder() const { return sortingOrder_; }
    void set_sortingOrder(int v) { sortingOrder_ = v; }

    // Destroys the copies made by `material` and `materials`; the shared materials stay.
    void OnDestroy() override;

    bool SetSerializedField(std::string_view name, const SerializedValue& value) override;

protected:
    // World-space box of what it draws; nullopt when it draws nothing.
    virtual std::optional<Bounds> DrawnBounds() const { return std::nullopt; }

private:
    // A copy shares the shared materials and gets its own copies of the owned ones.
    void CopyFrom(const Renderer& source, const CloneMap& map);
    Material* OwnedCopyAt(size_t slot);

    std::vector<Ref<Material>> slots_;
    std::vector<std::unique_ptr<Material>> owned_;
    int lightmapIndex_ = -1;
    Vector4 lightmapScaleOffset_{1, 1, 0, 0};
    int sortingOrder_ = 0;
};

}  // namespace kelm::engine
