/*
 * Holds, blends and copies the colour, directional and shadow-mask textures of one light-map slot.
 * SetTexture makes a slot refer to a texture owned elsewhere, while Clone builds a value whose
 * slots own their textures. A blend runs on such a clone: each BlendValueTo step writes into the
 * clone's textures, and a slot that cannot be blended refers to the target's texture from then on.
 */
#include "render/LightMapData.h"

#include "render/LightMapMgr.h"
#include "render/Texture2DExtend.h"

namespace kelm::render {

using engine::Texture2D;

void LightMapData::Destroy(Slot slot) {
    TextureSlot& s = slots_[slot];
    // The reference goes before the clone it may point to, so it never names a freed texture.
    s.texture.Reset();
    s.clone.reset();  // a record texture is never destroyed here, whatever its name
}

void LightMapData::SetTexture(Slot slot, Texture2D* texture) {
    // Setting a slot's own clone again has to stop here, because Destroy would free that very
    // texture before the new reference is made.
    if (slots_[slot].clone && slots_[slot].clone.get() == texture) return;
    Destroy(slot);
    slots_[slot].texture = engine::Ref<Texture2D>(texture);
}

void LightMapData::Save(const engine::LightmapData& entry) {
    SetTexture(kColor, entry.lightmapColor());
    SetTexture(kDir, entry.lightmapDir());
    SetTexture(kShadowMask, entry.shadowMask());
}

engine::LightmapData LightMapData::Load() const {
    engine::LightmapData entry;
    entry.set_lightmapColor(lightmapColor());
    entry.set_lightmapDir(lightmapDir());
    entry.set_shadowMask(shadowMask());
    return entry;
}

bool LightMapData::IsCanBlendTo(const LightMapData& target) const {
    for (int i = 0; i < kSlotCount; ++i) {
        const auto slot = static_cast<Slot>(i);
        // One blendable slot is enough; the others jump to the target's texture at the first step.
        // A value with no textures never blends.
        if (Texture(slot) && Texture2DExtend::IsCanBlendTo(Texture(slot), target.Texture(slot))) return true;
    }
    return false;
}

void LightMapData::BlendSlot(Slot slot, Texture2D* source, Texture2D* target, float blendWeight) {
    // Only into a clone of our own: a slot that refers to a record texture (or whose clone
    // could not be made) is never written into.
    if (source && Texture(slot) && OwnsTexture(slot) && Texture2DExtend::IsCanBlendTo(source, target) &&
        Texture2DExtend::BlendValueTo(slots_[slot].clone.get(), source, target, LightMapMgr::Instance()->BlendMat(),
                                      blendWeight))
        return;
    // Once a slot has fallen back it owns no clone, so later steps end up here too, and the
    // comparison makes them do nothing while the target stays the same.
    if (Texture(slot) != target) SetTexture(slot, target);
}

void LightMapData::BlendValueTo(const LightMapData& source, const LightMapData& target, float blendWeight) {
    for (int i = 0; i < kSlotCount; ++i) {
        const auto slot = static_cast<Slot>(i);
        BlendSlot(slot, source.Texture(slot), target.Texture(slot), blendWeight);
    }
}

void LightMapData::TakeTexturesOf(const LightMapData& target) {
    for (int i = 0; i < kSlotCount; ++i) {
        const auto slot = static_cast<Slot>(i);
        if (Texture(slot) != target.Texture(slot)) SetTexture(slot, target.Texture(slot));
    }
}

std::shared_ptr<LightMapData> LightMapData::Clone() const {
    auto copy = std::make_shared<LightMapData>();
    for (int i = 0; i < kSlotCount; ++i) {
        Texture2D* t = Texture(static_cast<Slot>(i));
        if (!t) continue;
        TextureSlot& s = copy->slots_[static_cast<size_t>(i)];
        s.clone = Texture2DExtend::NewOne(t, true);
        // Both members name the same object: BlendSlot writes through the clone, readers fetch it
        // through the reference.
        s.texture = engine::Ref<Texture2D>(s.clone.get());
    }
    return copy;
}

void LightMapData::Dispose() {
    for (int i = 0; i < kSlotCount; ++i) Destroy(static_cast<Slot>(i));
}

}  // namespace kelm::render
