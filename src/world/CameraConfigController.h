#pragma once
// Applies camera presets (CameraConfigAsset) to its object's local transform and camera,
// or blends between the preset it came from and the one it goes to.
#include <string_view>

#include "engine/core/Component.h"
#include "engine/object/Ref.h"
#include "engine/render/Camera.h"
#include "world/CameraConfigAsset.h"

namespace kelm::world {

class CameraConfigController : public engine::Behaviour {
    KELM_COMPONENT(CameraConfigController, engine::Behaviour)
public:
    engine::Ref<CameraConfigAsset> beforeConfig;
    engine::Ref<CameraConfigAsset> currentConfig;
    bool applyOnAwake = true;
    bool applyPosition = true;
    bool applyRotation = true;
    bool applyScale = true;
    bool applyFOV = true;
    // The camera of this object, found when the component wakes; null when it has none.
    engine::Ref<engine::Camera> mainCamera;

    // Each part whose switch is on; a null preset changes nothing.
    void ApplyConfig(CameraConfigAsset* config);
    void ApplyBeforeConfig() { ApplyConfig(beforeConfig.Get()); }
    void ApplyCurrentConfig() { ApplyConfig(currentConfig.Get()); }
    void ResetToBeforeConfig() { ApplyConfig(beforeConfig.Get()); }
    void ResetToCurrentConfig() { ApplyConfig(currentConfig.Get()); }
    // Blends from beforeConfig (0) to currentConfig (1), rate clamped to 0..1; nothing
    // unless both presets are set.
    void CameraUpdate(float rate);

    void SetBeforeConfig(CameraConfigAsset* config) { beforeConfig = engine::Ref<CameraConfigAsset>(config); }
    void SetCurrentConfig(CameraConfigAsset* config) { currentConfig = engine::Ref<CameraConfigAsset>(config); }
    CameraConfigAsset* GetBeforeConfig() const { return beforeConfig.Get(); }
    CameraConfigAsset* GetCurrentConfig() const { return currentConfig.Get(); }

    void Awake() override;
    bool SetSerializedField(std::string_view name, const engine::SerializedValue& value) override;
};

}  // namespace kelm::world
