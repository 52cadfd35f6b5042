/*
 * Pushes the values of the referenced fog asset into RenderSettings, which is static and so shared
 * by all controllers: the last write wins. Start does it once, so a later change to the asset or
 * the reference needs another ChangeFogSetting to show.
 */
#include "render/FogSettingController.h"

#include "engine/assets/FieldSetters.h"
#include "engine/render/RenderSettings.h"

namespace kelm::render {

using engine::RenderSettings;
using engine::SerializedValue;

void FogSettingController::ChangeFogSetting() {
    const FogSettingAsset* asset = fogSettingConfig.Get();
    if (!asset) {
        RenderSettings::set_fog(false);
        return;
    }
    RenderSettings::set_fog(true);
    RenderSettings::set_fogColor(asset->fogColor);
    RenderSettings::set_fogDensity(asset->fogDensity);
    RenderSettings::set_fogStartDistance(asset->fogStartDistance);
    RenderSettings::set_fogEndDistance(asset->fogEndDistance);
}

// Touches only the on/off flag and does not look at the asset.
void FogSettingController::EnableFog(bool isEnable) { RenderSettings::set_fog(isEnable); }

bool FogSettingController::SetSerializedField(std::string_view name, const SerializedValue& value) {
    using Self = FogSettingController;
    static const engine::FieldSetters<Self> kFields{
        {"fogSettingConfig",
         [](Self& c, const SerializedValue& v) {
             // When AsAsset gives nothing, the present reference stays.
             if (auto a = v.AsAsset<FogSettingAsset>()) c.fogSettingConfig = engine::Ref<FogSettingAsset>(*a);
         }},
    };
    return kFields.Apply(*this, name, value) || Behaviour::SetSerializedField(name, value);
}

}  // namespace kelm::render
