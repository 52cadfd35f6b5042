/*
 * Copies a light-map index and scale-offset between a sample and the object's renderer: Load
 * writes them to the renderer, Save reads them into a new currentParam and then hands over to the
 * base class.
 */
#include "render/LightMapRender.h"

namespace kelm::render {

void LightMapRender::Load(const LightMapSample& sample) {
    engine::Log::InfoF("LOAD LIGHT MAP ST AT {0} With {1}", sample.lightmapIndex, sample.lightmapScaleOffset);
    engine::Renderer* renderer = targetComp.Get();
    if (!renderer) {
        engine::Log::WarningF("LightMapRender on '{0}': no Renderer on the object; nothing applied", name());
        return;
    }
    renderer->set_lightmapIndex(sample.lightmapIndex);
    renderer->set_lightmapScaleOffset(sample.lightmapScaleOffset);
}

void LightMapRender::Save(ILightMapRecorder* recorder) {
    if (engine::Renderer* renderer = targetComp.Get())
        currentParam = std::make_shared<LightMapSample>(renderer->lightmapIndex(), renderer->lightmapScaleOffset());
    else
        engine::Log::WarningF("LightMapRender on '{0}': no Renderer on the object; nothing to save", name());
    // Runs without a renderer too; currentParam then keeps whatever it held before.
    LightMapInfo::Save(recorder);
}

}  // namespace kelm::render
