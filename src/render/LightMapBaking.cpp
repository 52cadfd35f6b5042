/*
 * Copies a light's baking values out of the engine's struct and back into a new one.
 */
#include "render/LightMapBaking.h"

namespace kelm::render {

LightMapBaking::LightMapBaking(const engine::LightBakingOutput& output)
    : isBaked(output.isBaked),
      occlusionMaskChannel(output.occlusionMaskChannel),
      probeOcclusionLightIndex(output.probeOcclusionLightIndex),
      lightmapBakeType(output.lightmapBakeType),
      mixedLightingMode(output.mixedLightingMode) {}

engine::LightBakingOutput LightMapBaking::Load() const {
    // Starts from the engine's default struct, so a value added to this class has to be set here
    // as well as in the constructor, or it is lost on the way back.
    engine::LightBakingOutput out;
    out.isBaked = isBaked;
    out.occlusionMaskChannel = occlusionMaskChannel;
    out.probeOcclusionLightIndex = probeOcclusionLightIndex;
    out.lightmapBakeType = lightmapBakeType;
    out.mixedLightingMode = mixedLightingMode;
    return out;
}

}  // namespace kelm::render
