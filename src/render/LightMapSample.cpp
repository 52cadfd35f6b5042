/*
 * Blends only the scale-offset: a scale of 1 toward 0.5 at weight 0.25 gives 0.875.
 */
#include "render/LightMapSample.h"

namespace kelm::render {

void LightMapSample::BlendValueTo(const LightMapSample& source, const LightMapSample& target, float blendWeight) {
    lightmapScaleOffset = engine::Lerp(source.lightmapScaleOffset, target.lightmapScaleOffset, blendWeight);
}

}  // namespace kelm::render
