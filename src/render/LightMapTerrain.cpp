/*
 * Applies a sample's light-map index and scale-offset to the object's terrain, and on Save
 * captures the terrain's current pair in a fresh sample before the base class goes on.
 */
#include "render/LightMapTerrain.h"

namespace kelm::render {

void LightMapTerrain::Load(const LightMapSample& sample) {
    engine::Terrain* terrain = targetComp.Get();
    if (!terrain) {
        engine::Log::WarningF("LightMapTerrain on '{0}': no Terrain on the object; nothing applied", name());
        return;
    }
    terrain->set_lightmapIndex(sample.lightmapIndex);
    terrain->set_lightmapScaleOffset(sample.lightmapScaleOffset);
}

void LightMapTerrain::Save(ILightMapRecorder* recorder) {
    if (engine::Terrain* terrain = targetComp.Get())
        currentParam = std::make_shared<LightMapSample>(terrain->lightmapIndex(), terrain->lightmapScaleOffset());
    else
        engine::Log::WarningF("LightMapTerrain on '{0}': no Terrain on the object; nothing to save", name());
    // Reached without a terrain as well, with currentParam left as it was.
    LightMapInfo::Save(recorder);
}

}  // namespace kelm::render
