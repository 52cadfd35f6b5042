#pragma once
// The baking output of one light. It never blends: a record switch sets it at once.
#include <memory>

#include "engine/render/Light.h"
#include "render/ILightMapBlender.h"

namespace kelm::render {

class LightMapBaking : public ILightMapBlender<LightMapBaking> {
public:
    bool isBaked = false;
    int occlusionMaskChannel = -1;
    int probeOcclusionLightIndex = -1;
    engine::LightmapBakeType lightmapBakeType = engine::LightmapBakeType::Realtime;
    engine::MixedLightingMode mixedLightingMode = engine::MixedLightingMode::IndirectOnly;

    LightMapBaking() = default;
    explicit LightMapBaking(const engine::LightBakingOutput& output);
    // An engine baking output carrying the five values.
    engine::LightBakingOutput Load() const;

    bool IsCanBlendTo(const LightMapBaking&) const override { return false; }
    void BlendValueTo(const LightMapBaking&, const LightMapBaking&, float) override {}
    virtual std::shared_ptr<LightMapBaking> Clone() const { return std::make_shared<LightMapBaking>(*this); }
    virtual void Dispose() {}
};

}  // namespace kelm::render
