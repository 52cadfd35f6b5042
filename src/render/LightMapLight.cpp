/*
 * Carries a light's baking output both ways: Load writes a value to the light, Save reads one from
 * it.
 */
#include "render/LightMapLight.h"

namespace kelm::render {

void LightMapLight::Load(const LightMapBaking& baking) {
    engine::Light* light = targetComp.Get();
    if (!light) {
        engine::Log::WarningF("LightMapLight on '{0}': no Light on the object; nothing applied", name());
        return;
    }
    light->set_bakingOutput(baking.Load());
}

void LightMapLight::Save(ILightMapRecorder* recorder) {
    if (engine::Light* light = targetComp.Get())
        currentParam = std::make_shared<LightMapBaking>(light->bakingOutput());
    else
        engine::Log::WarningF("LightMapLight on '{0}': no Light on the object; nothing to save", name());
    // Runs without a light too, so the component still gets its id and registers.
    LightMapInfo::Save(recorder);
}

}  // namespace kelm::render
