#pragma once
// A renderer's light-map index and scale-offset, from the records.
#include "engine/render/Renderer.h"
#include "render/LightMapInfo.h"
#include "render/LightMapSample.h"

namespace kelm::render {

class LightMapRender : public LightMapInfo<LightMapSample, engine::Renderer> {
    KELM_COMPONENT(LightMapRender, engine::Behaviour)
public:
    void Load(const LightMapSample& sample) override;
    // currentParam from the renderer's light-map index and scale-offset.
    void Save(ILightMapRecorder* recorder) override;

protected:
    std::shared_ptr<LightMapSample> EntryOf(const LightMapRecord& record) const override {
        return record.GetLightMapSample(instanceId);
    }
    void AddEntry(LightMapRecord& record, std::shared_ptr<LightMapSample> value) override {
        record.AddLightMapSample(instanceId, std::move(value));
    }

private:
    void CopyFrom(const LightMapRender& source, const engine::CloneMap&) { CopyInfoFrom(source); }
};

}  // namespace kelm::render
