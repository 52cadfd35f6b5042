#pragma once
// The scene-wide light-map set: requests its record when enabled and, while any root is
// enabled, keeps the scene's own light-map settings aside to put back when the last one is
// disabled.
#include <string>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/render/LightProbes.h"
#include "engine/render/LightmapData.h"
#include "engine/render/LightmapSettings.h"
#include "render/LightMapConfig.h"
#include "render/LightMapInfo.h"

namespace kelm::render {

class LightMapRoot : public LightMapInfo<LightMapConfig, engine::Transform> {
    KELM_COMPONENT(LightMapRoot, engine::Behaviour)
public:
    // Requested (as a switch) when the root is enabled; nothing is requested when empty.
    std::string lightmapRecordPath;

    // Roots enabled now, and the scene's settings from before the first of them.
    static int activeNumber;
    static engine::LightmapsMode lightmapsModeBackup;
    static engine::Ref<engine::LightProbes> lightProbesBackup;
    static std::vector<engine::LightmapData> lightmapsBackup;

    void Enable() override;
    // Restores the scene's settings when this was the last root, then releases the manager.
    void Disable() override;
    void Load(const LightMapConfig& config) override;
    void Save(ILightMapRecorder* recorder) override { Save(recorder, engine::LightmapSettings::lightProbes()); }
    // currentParam from the scene's current mode and light maps and the given probe set.
    void Save(ILightMapRecorder* recorder, engine::LightProbes* probes);
    void OnSaveData(LightMapRecord& record, bool clearAfterSave) override;

    void Backup();
    // Counts down (never below 0); the settings go back only as the count goes from 1 to 0.
    void Revert();

    bool SetSerializedField(std::string_view field, const engine::SerializedValue& value) override;

protected:
    std::shared_ptr<LightMapConfig> EntryOf(const LightMapRecord& record) const override {
        return record.GetLightMapConfig(instanceId);
    }
    void AddEntry(LightMapRecord& record, std::shared_ptr<LightMapConfig> value) override {
        record.AddLightMapConfig(instanceId, std::move(value));
    }

private:
    void CopyFrom(const LightMapRoot& source, const engine::CloneMap&) {
        CopyInfoFrom(source);
        lightmapRecordPath = source.lightmapRecordPath;
    }
};

}  // namespace kelm::render
