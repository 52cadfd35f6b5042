/*
 * Binds the shared component logic to lights: the base class decides when a value is applied or
 * saved, and the overrides name the record dictionary that holds it.
 */
#pragma once
// A light's baking output, from the records.
#include "engine/render/Light.h"
#include "render/LightMapBaking.h"
#include "render/LightMapInfo.h"

namespace kelm::render {

class LightMapLight : public LightMapInfo<LightMapBaking, engine::Light> {
    KELM_COMPONENT(LightMapLight, engine::Behaviour)
public:
    void Load(const LightMapBaking& baking) override;
    // currentParam from the light's baking output.
    void Save(ILightMapRecorder* recorder) override;

protected:
    std::shared_ptr<LightMapBaking> EntryOf(const LightMapRecord& record) const override {
        return record.GetLightMapBaking(instanceId);
    }
    void AddEntry(LightMapRecord& record, std::shared_ptr<LightMapBaking> value) override {
        record.AddLightMapBaking(instanceId, std::move(value));
    }

private:
    // Only the id is copied, so a copy looks up the same record entry as its source.
    void CopyFrom(const LightMapLight& source, const engine::CloneMap&) { CopyInfoFrom(source); }
};

}  // namespace kelm::render
