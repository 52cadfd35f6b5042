#pragma once
// The scene-wide light-map set: mode, light-probe set and the light-map array.
#include <memory>
#include <vector>

#include "engine/object/Ref.h"
#include "engine/render/LightProbes.h"
#include "engine/render/LightmapData.h"
#include "engine/render/LightmapSettings.h"
#include "render/ILightMapBlender.h"
#include "render/LightMapData.h"

namespace kelm::render {

class LightMapConfig : public ILightMapBlender<LightMapConfig> {
public:
    engine::LightmapsMode lightmapsMode = engine::LightmapsMode::NonDirectional;
    std::vector<std::shared_ptr<LightMapData>> lightmaps;

    LightMapConfig() = default;
    LightMapConfig(engine::LightmapsMode mode, engine::LightProbes* probes,
                   const std::vector<engine::LightmapData>& engineLightmaps);
    LightMapConfig(const LightMapConfig&) = delete;
    LightMapConfig& operator=(const LightMapConfig&) = delete;

    engine::LightmapsMode LightmapsMode() const { return lightmapsMode; }
    engine::LightProbes* LightProbes() const { return lightProbes_.Get(); }
    // Refers to a probe set owned elsewhere (a duplicate this value made is destroyed first).
    void set_LightProbes(engine::LightProbes* probes);

    // One slot per engine entry, in order.
    void SaveLightmaps(const std::vector<engine::LightmapData>& engineLightmaps);
    // A new engine array, one entry per slot (an empty entry for an empty slot).
    std::vector<engine::LightmapData> LoadLightmaps() const;

    // Modes equal, and the probe sets or the slot arrays blend.
    bool IsCanBlendTo(const LightMapConfig& target) const override;
    // False when the lengths differ or are 0; else true as soon as one slot blends.
    static bool IsCanBlendTo(const std::vector<std::shared_ptr<LightMapData>>& sourceMaps,
                             const std::vector<std::shared_ptr<LightMapData>>& targetMaps);
    void BlendValueTo(const LightMapConfig& source, const LightMapConfig& target, float blendWeight) override;
    // Same mode, the probe set duplicated (owned by the new value), each slot cloned.
    virtual std::shared_ptr<LightMapConfig> Clone() const;
    // Disposes every slot, empties the array and drops the probe set (destroying a duplicate
    // this value made).
    virtual void Dispose();

private:
    engine::Ref<engine::LightProbes> lightProbes_;
    std::unique_ptr<engine::LightProbes> ownedProbes_;
};

}  // namespace kelm::render
