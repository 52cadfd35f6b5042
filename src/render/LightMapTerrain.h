#pragma once
// A terrain's light-map index and scale-offset, from the records.
#include "engine/render/Terrain.h"
#include "render/LightMapInfo.h"
#include "render/LightMapSample.h"

namespace kelm::render {

class LightMapTerrain : public LightMapInfo<LightMapSample, engine::Terrain> {
    KELM_COMPONENT(LightMapTerrain, engine::Behaviour)
public:
    void Load(const LightMapSample& sample) override;
    // currentParam from the terrain's light-map index and scale-offset.
    void Save(ILightMapRecorder* recorder) override;

protected:
    std::shared_ptr<LightMapSample> EntryOf(const LightMapRecord& record) const override {
        return record.GetLightMapSample(instanceId);
    }
    void AddEntry(LightMapRecord& record, std::shared_ptr<LightMapSample> value) override {
        record.AddLightMapSample(instanceId, std::move(value));
    }

private:
    void CopyFrom(const LightMapTerrain& source, const engine::CloneMap&) { CopyInfoFrom(source); }
};

}  // namespace kelm::render
