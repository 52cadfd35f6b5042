#pragma once
// One slot of the scene's light-map array: colour map, directional map and shadow mask,
// each optional. Record textures are only referred to; a blend parameter owns the clones it
// made for itself (their names end in "_inst") and destroys those, and only those.
#include <array>
#include <memory>

#include "engine/assets/Texture2D.h"
#include "engine/object/Ref.h"
#include "engine/render/LightmapData.h"
#include "render/ILightMapBlender.h"

namespace kelm::render {

class LightMapData : public ILightMapBlender<LightMapData> {
public:
    enum Slot { kColor, kDir, kShadowMask, kSlotCount };

    LightMapData() = default;
    explicit LightMapData(const engine::LightmapData& entry) { Save(entry); }
    LightMapData(const LightMapData&) = delete;
    LightMapData& operator=(const LightMapData&) = delete;
    ~LightMapData() override = default;

    engine::Texture2D* lightmapColor() const { return Texture(kColor); }
    engine::Texture2D* lightmapDir() const { return Texture(kDir); }
    engine::Texture2D* shadowMask() const { return Texture(kShadowMask); }
    engine::Texture2D* Texture(Slot slot) const { return slots_[slot].texture.Get(); }
    // Refers to a texture owned elsewhere (a clone this slot made is destroyed first).
    void SetTexture(Slot slot, engine::Texture2D* texture);
    // Whether the slot holds a clone of its own.
    bool OwnsTexture(Slot slot) const { return slots_[slot].clone != nullptr; }

    // Refers to the entry's three textures.
    void Save(const engine::LightmapData& entry);
    // A new engine entry holding the three references.
    engine::LightmapData Load() const;

    // At least one slot whose texture exists blends with the target's texture of that slot.
    bool IsCanBlendTo(const LightMapData& target) const override;
    // Per slot: a GPU blend into this slot's own clone when the source and target textures
    // blend, else the slot takes the target's texture.
    void BlendValueTo(const LightMapData& source, const LightMapData& target, float blendWeight) override;
    // Every slot takes the target's texture, as for a pair that cannot blend.
    void TakeTexturesOf(const LightMapData& target);
    // Each texture replaced by an empty copy-compatible clone, owned by the new value; empty
    // slots stay empty, and so does a slot whose clone cannot be made.
    virtual std::shared_ptr<LightMapData> Clone() const;
    // Destroys this value's clones and clears every slot.
    virtual void Dispose();

private:
    struct TextureSlot {
        engine::Ref<engine::Texture2D> texture;
        std::unique_ptr<engine::Texture2D> clone;  // set when `texture` is this slot's own clone
    };
    void Destroy(Slot slot);
    void BlendSlot(Slot slot, engine::Texture2D* source, engine::Texture2D* target, float blendWeight);

    std::array<TextureSlot, kSlotCount> slots_;
};

}  // namespace kelm::render
