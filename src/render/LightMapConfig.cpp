/*
 * Holds a light-map set as shared slots plus a probe set, and blends one set toward another. The
 * blend is written into a third value, made with Clone so that it has its own slots and probes;
 * LoadLightmaps then turns the slots into engine entries. lightProbes_ is the handle that is read,
 * and when ownedProbes_ is set both point at the same object.
 */
#include "render/LightMapConfig.h"

#include "render/LightProbesExtend.h"

namespace kelm::render {

LightMapConfig::LightMapConfig(engine::LightmapsMode mode, engine::LightProbes* probes,
                               const std::vector<engine::LightmapData>& engineLightmaps)
    : lightmapsMode(mode), lightProbes_(probes) {
    SaveLightmaps(engineLightmaps);
}

void LightMapConfig::set_LightProbes(engine::LightProbes* probes) {
    // Handing back the owned duplicate must stop here: the reset below would destroy it and leave
    // probes dangling.
    if (ownedProbes_ && ownedProbes_.get() == probes) return;
    ownedProbes_.reset();
    lightProbes_ = engine::Ref<engine::LightProbes>(probes);
}

void LightMapConfig::SaveLightmaps(const std::vector<engine::LightmapData>& engineLightmaps) {
    lightmaps.clear();
    for (const auto& entry : engineLightmaps) lightmaps.push_back(std::make_shared<LightMapData>(entry));
}

std::vector<engine::LightmapData> LightMapConfig::LoadLightmaps() const {
    std::vector<engine::LightmapData> out;
    out.reserve(lightmaps.size());
    // An empty slot still yields an entry, since dropping it would shift the index of each later
    // one: in A, empty, C, the last stays at index 2.
    for (const auto& slot : lightmaps) out.push_back(slot ? slot->Load() : engine::LightmapData{});
    return out;
}

bool LightMapConfig::IsCanBlendTo(const std::vector<std::shared_ptr<LightMapData>>& sourceMaps,
                                  const std::vector<std::shared_ptr<LightMapData>>& targetMaps) {
    if (sourceMaps.size() != targetMaps.size() || sourceMaps.empty()) return false;
    // A slot that is empty on either side is passed over, so with sources (empty, A) and targets
    // (B, C) the second pair alone decides.
    for (size_t i = 0; i < sourceMaps.size(); ++i)
        if (sourceMaps[i] && targetMaps[i] && sourceMaps[i]->IsCanBlendTo(*targetMaps[i])) return true;
    return false;
}

bool LightMapConfig::IsCanBlendTo(const LightMapConfig& target) const {
    return lightmapsMode == target.lightmapsMode &&
           (LightProbesExtend::IsCanBlendTo(LightProbes(), target.LightProbes()) ||
            IsCanBlendTo(lightmaps, target.lightmaps));
}

void LightMapConfig::BlendValueTo(const LightMapConfig& source, const LightMapConfig& target, float blendWeight) {
    // Only into a duplicate of our own: a record's probe set is never written into.
    if (ownedProbes_ && LightProbesExtend::IsCanBlendTo(source.LightProbes(), target.LightProbes()))
        LightProbesExtend::BlendValueTo(ownedProbes_.get(), source.LightProbes(), target.LightProbes(), blendWeight);
    // This value's own slot count sets the range. With three filled slots here, one in the source
    // and two in the target, slot 0 blends, slot 1 has nothing to blend from and takes the
    // target's textures whatever the weight, and slot 2 stays as it is.
    for (size_t i = 0; i < lightmaps.size(); ++i) {
        const auto& own = lightmaps[i];
        const LightMapData* to = i < target.lightmaps.size() ? target.lightmaps[i].get() : nullptr;
        if (!own || !to) continue;
        if (i < source.lightmaps.size() && source.lightmaps[i])
            own->BlendValueTo(*source.lightmaps[i], *to, blendWeight);
        else
            own->TakeTexturesOf(*to);
    }
}

std::shared_ptr<LightMapConfig> LightMapConfig::Clone() const {
    auto copy = std::make_shared<LightMapConfig>();
    copy->lightmapsMode = lightmapsMode;
    copy->ownedProbes_ = LightProbesExtend::NewOne(LightProbes());
    // The handle must refer to the copy's own duplicate, not the original set, or readers of the
    // copy would miss what BlendValueTo writes.
    copy->lightProbes_ = engine::Ref<engine::LightProbes>(copy->ownedProbes_.get());
    copy->lightmaps.reserve(lightmaps.size());
    for (const auto& slot : lightmaps) copy->lightmaps.push_back(slot ? slot->Clone() : nullptr);
    return copy;
}

void LightMapConfig::Dispose() {
    for (auto& slot : lightmaps)
        if (slot) slot->Dispose();
    // Slots are shared pointers: another holder keeps its object alive past this clear, but
    // already disposed.
    lightmaps.clear();
    lightProbes_.Reset();
    ownedProbes_.reset();
}

}  // namespace kelm::render
