#pragma once
// One baked lighting state of a scene: for each light-map component, by its stored instance
// id, the values it had when the lighting was baked, plus the material that blends two
// light-map textures. A data asset of class "LightMapRecord" (docs/content-format.md).
#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <string>

#include "engine/assets/DataAsset.h"
#include "engine/assets/Material.h"
#include "engine/object/Ref.h"
#include "render/CustomDictionary.h"
#include "render/LightMapBaking.h"
#include "render/LightMapConfig.h"
#include "render/LightMapSample.h"

namespace kelm::render {

class LightMapRecord : public engine::DataAsset {
public:
    static constexpr const char* kClassName = "LightMapRecord";

    std::string recordPath;
    engine::Ref<engine::Material> blendMat;
    CustomDictionary<int, std::shared_ptr<LightMapBaking>> bakings;
    CustomDictionary<int, std::shared_ptr<LightMapConfig>> configs;
    CustomDictionary<int, std::shared_ptr<LightMapSample>> samples;

    // A new record holds three empty dictionaries.
    explicit LightMapRecord(std::string name = "LightMapRecord");

    const std::string& RecordPath() const { return recordPath; }
    engine::Material* BlendMat() const { return blendMat.Get(); }
    // Empties the dictionaries; the path and the material stay.
    void Clear();
    void SetBaseInfo(engine::Material* material, std::string path);

    // Adds the pair unless the id is held: then an error log, and the first entry stays.
    void AddLightMapBaking(int id, std::shared_ptr<LightMapBaking> baking);
    void AddLightMapConfig(int id, std::shared_ptr<LightMapConfig> config);
    void AddLightMapSample(int id, std::shared_ptr<LightMapSample> sample);
    // The entry of the id; null with an error log when there is none.
    std::shared_ptr<LightMapBaking> GetLightMapBaking(int id) const;
    std::shared_ptr<LightMapConfig> GetLightMapConfig(int id) const;
    std::shared_ptr<LightMapSample> GetLightMapSample(int id) const;

    // The dictionaries' lists filled from their maps, before the record is written out.
    void OnBeforeSerialize();

    // Builds a record from its data-asset fields; null with `error` set for a field of the
    // wrong shape. A dictionary whose lists differ in length stays empty (with a warning); a
    // repeated key stops that dictionary there, keeping the pairs before it, with an error log.
    static std::unique_ptr<engine::DataAsset> FromFields(const std::string& assetName, const nlohmann::json& fields,
                                                         std::string* error);
    // Registers the data class "LightMapRecord" with FromFields.
    static void RegisterDataClass();
};

}  // namespace kelm::render
