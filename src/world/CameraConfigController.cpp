/*
 * Writes camera presets to the object's local transform and to its camera's field of view, either
 * whole or as a blend of two. Awake finds the camera and may apply currentConfig; later changes go
 * through ApplyConfig or CameraUpdate, which obey the same four part switches. Switches and
 * presets can be set by name through SetSerializedField.
 */
#include "world/CameraConfigController.h"

#include "engine/assets/FieldSetters.h"
#include "engine/core/Transform.h"

namespace kelm::world {

using engine::SerializedValue;

void CameraConfigController::Awake() {
    // The camera is looked up first because ApplyConfig skips the field of view while mainCamera
    // is null.
    mainCamera = engine::Ref<engine::Camera>(GetComponent<engine::Camera>());
    if (applyOnAwake && currentConfig) ApplyConfig(currentConfig.Get());
}

void CameraConfigController::ApplyConfig(CameraConfigAsset* config) {
    if (engine::IsNull(config)) return;
    engine::Transform* t = transform();
    if (applyPosition) t->set_localPosition(config->position);
    if (applyRotation) t->set_localRotation(engine::Euler(config->rotation));
    if (applyScale) t->set_localScale(config->scale);
    if (applyFOV && mainCamera) mainCamera->set_fieldOfView(config->fieldOfView);
}

void CameraConfigController::CameraUpdate(float rate) {
    CameraConfigAsset* before = beforeConfig.Get();
    CameraConfigAsset* current = currentConfig.Get();
    if (!before || !current) return;
    // With a field of view of 60 before and 40 now, rate 0.25 gives 55, and rate 1.5 is clamped to
    // 1 and gives 40.
    const float t = engine::Clamp01(rate);
    engine::Transform* tr = transform();
    if (applyPosition) tr->set_localPosition(engine::Lerp(before->position, current->position, t));
    // Angles are turned into rotations before blending: a plain lerp from 350 to 10 degrees would
    // swing through 180.
    if (applyRotation)
        tr->set_localRotation(engine::Slerp(engine::Euler(before->rotation), engine::Euler(current->rotation), t));
    if (applyScale) tr->set_localScale(engine::Lerp(before->scale, current->scale, t));
    if (applyFOV && mainCamera) mainCamera->set_fieldOfView(engine::Lerp(before->fieldOfView, current->fieldOfView, t));
}

bool CameraConfigController::SetSerializedField(std::string_view name, const SerializedValue& value) {
    using Self = CameraConfigController;
    auto preset = [](engine::Ref<CameraConfigAsset> Self::*field) {
        return [field](Self& c, const SerializedValue& v) {
            // A value that cannot be read as a preset leaves the reference as it was.
            if (auto a = v.AsAsset<CameraConfigAsset>()) c.*field = engine::Ref<CameraConfigAsset>(*a);
        };
    };
    auto flag = [](bool Self::*field) { return engine::Into<Self>([field](Self& c) -> bool& { return c.*field; }); };
    static const engine::FieldSetters<Self> kFields{
        {"beforeConfig", preset(&Self::beforeConfig)}, {"currentConfig", preset(&Self::currentConfig)},
        {"applyOnAwake", flag(&Self::applyOnAwake)},   {"applyPosition", flag(&Self::applyPosition)},
        {"applyRotation", flag(&Self::applyRotation)}, {"applyScale", flag(&Self::applyScale)},
        {"applyFOV", flag(&Self::applyFOV)},
    };
    return kFields.Apply(*this, name, value) || Behaviour::SetSerializedField(name, value);
}

}  // namespace kelm::world
