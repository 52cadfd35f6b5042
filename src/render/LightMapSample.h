#pragma once
// Where one renderer or terrain sits in the scene's light maps. It never takes part in a
// blend of its own (IsCanBlendTo is false), but its scale-offset can be written as a blend.
#include <memory>

#include "engine/math/Math.h"
#include "render/ILightMapBlender.h"

namespace kelm::render {

class LightMapSample : public ILightMapBlender<LightMapSample> {
public:
    // Index into the scene's light-map array; -1 for none.
    int lightmapIndex = -1;
    // x, y scale and z, w offset.
    engine::Vector4 lightmapScaleOffset{1, 1, 0, 0};

    LightMapSample() = default;
    LightMapSample(int index, const engine::Vector4& scaleOffset)
        : lightmapIndex(index), lightmapScaleOffset(scaleOffset) {}

    int LightmapIndex() const { return lightmapIndex; }
    const engine::Vector4& LightmapScaleOffset() const { return lightmapScaleOffset; }

    bool IsCanBlendTo(const LightMapSample&) const override { return false; }
    // The scale-offset of source toward target at blendWeight clamped to [0, 1]; the index
    // stays this object's.
    void BlendValueTo(const LightMapSample& source, const LightMapSample& target, float blendWeight) override;
    virtual std::shared_ptr<LightMapSample> Clone() const { return std::make_shared<LightMapSample>(*this); }
    virtual void Dispose() {}
};

}  // namespace kelm::render
