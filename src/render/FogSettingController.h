#pragma once
// Applies a fog settings asset to the scene's distance fog when it starts.
#include <string_view>

#include "engine/core/Component.h"
#include "engine/object/Ref.h"
#include "render/FogSettingAsset.h"

namespace kelm::render {

class FogSettingController : public engine::Behaviour {
    KELM_COMPONENT(FogSettingController, engine::Behaviour)
public:
    // Null for none.
    engine::Ref<FogSettingAsset> fogSettingConfig;

    void Start() override { ChangeFogSetting(); }

    // Without an asset the fog goes off; with one it goes on with the asset's colour,
    // density and distances. The asset's mode is left as the scene has it.
    void ChangeFogSetting();
    void EnableFog(bool isEnable);

    bool SetSerializedField(std::string_view name, const engine::SerializedValue& value) override;

private:
    void CopyFrom(const FogSettingController& source, const engine::CloneMap&) {
        fogSettingConfig = source.fogSettingConfig;
    }
};

}  // namespace kelm::render
