#pragma once
// The data asset holding a scene's item records, class "DeletedTransformData":
//     {"class": "DeletedTransformData", "fields": {"deletedTransforms": [RECORD, ...]}}
// RECORD = {"id": int32, "templateName": "", "templatePath": "", "sceneObjectName": "",
//           "position": [x, y, z], "rotation": [x, y, z, w], "scale": [x, y, z]}
// (docs/content-format.md). Only the typed records are kept; fields() of the asset is empty.
#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/DataAsset.h"
#include "scenes/TransformData.h"

namespace kelm::scenes {

class DeletedTransformData : public engine::DataAsset {
public:
    static constexpr const char* kClassName = "DeletedTransformData";

    explicit DeletedTransformData(std::string name, std::vector<TransformData> records = {});

    const std::vector<TransformData>& deletedTransforms() const { return deletedTransforms_; }
    std::vector<TransformData>& deletedTransforms() { return deletedTransforms_; }

    // The records of an asset's fields; nullopt with *error naming the place of the first
    // bad value. Missing keys take the defaults of TransformData; "id" is required.
    static std::optional<std::vector<TransformData>> ReadRecords(const nlohmann::json& fields, std::string* error);
    // Registers the class with the data-asset registry (again: it replaces itself).
    static void Register();

private:
    std::vector<TransformData> deletedTransforms_;
};

}  // namespace kelm::scenes
