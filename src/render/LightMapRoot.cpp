/*
 * Replaces the scene-wide light-map mode, probes and light maps with those of a config, and puts
 * the scene's own back afterwards. The static backup and count are shared by all roots, so each
 * Enable needs one matching Disable for the restore to come at the right time. Save goes the other
 * way, from the current settings into a new config.
 */
#include "render/LightMapRoot.h"

#include "engine/assets/FieldSetters.h"

namespace kelm::render {

using engine::LightmapSettings;

int LightMapRoot::activeNumber = 0;
engine::LightmapsMode LightMapRoot::lightmapsModeBackup = engine::LightmapsMode::NonDirectional;
engine::Ref<engine::LightProbes> LightMapRoot::lightProbesBackup;
std::vector<engine::LightmapData> LightMapRoot::lightmapsBackup;

void LightMapRoot::Enable() {
    // Must come before the record is requested, or the backup could hold the record's settings
    // instead of the scene's.
    Backup();
    LightMapInfo::Enable();
    if (!lightmapRecordPath.empty()) LightMapMgr::Instance()->LoadLightMaps(lightmapRecordPath, 0.0f);
}

void LightMapRoot::Disable() {
    Revert();
    LightMapMgr::Instance()->Release();
}

void LightMapRoot::Backup() {
    // Only the step from 0 to 1 takes a copy: a second root makes the count 2 and leaves the first
    // backup alone.
    if (++activeNumber != 1) return;
    lightmapsModeBackup = LightmapSettings::lightmapsMode();
    lightProbesBackup = engine::Ref<engine::LightProbes>(LightmapSettings::lightProbes());
    lightmapsBackup = LightmapSettings::lightmaps();
}

void LightMapRoot::Revert() {
    // Without this, an unmatched Revert would take the count to -1, and the next Backup would
    // reach 0 and copy nothing.
    if (activeNumber <= 0) return;
    if (--activeNumber != 0) return;
    LightmapSettings::set_lightmapsMode(lightmapsModeBackup);
    LightmapSettings::set_lightProbes(lightProbesBackup.Get());
    LightmapSettings::set_lightmaps(std::move(lightmapsBackup));
    lightProbesBackup.Reset();
    lightmapsModeBackup = engine::LightmapsMode::NonDirectional;
    // A moved-from vector has unspecified contents, so it is emptied explicitly.
    lightmapsBackup.clear();
}

void LightMapRoot::Load(const LightMapConfig& config) {
    LightmapSettings::set_lightmapsMode(config.lightmapsMode);
    LightmapSettings::set_lightProbes(config.LightProbes());
    LightmapSettings::set_lightmaps(config.LoadLightmaps());
}

void LightMapRoot::Save(ILightMapRecorder* recorder, engine::LightProbes* probes) {
    currentParam =
        std::make_shared<LightMapConfig>(LightmapSettings::lightmapsMode(), probes, LightmapSettings::lightmaps());
    LightMapInfo::Save(recorder);
}

void LightMapRoot::OnSaveData(LightMapRecord& record, bool clearAfterSave) {
    lightmapRecordPath = record.RecordPath();
    LightMapInfo::OnSaveData(record, clearAfterSave);
}

bool LightMapRoot::SetSerializedField(std::string_view field, const engine::SerializedValue& value) {
    static const engine::FieldSetters<LightMapRoot> kFields{
        {"lightmapRecordPath",
         engine::Into<LightMapRoot>([](LightMapRoot& r) -> std::string& { return r.lightmapRecordPath; })},
    };
    return kFields.Apply(*this, field, value) || LightMapInfo::SetSerializedField(field, value);
}

}  // namespace kelm::render
