#pragma once
// One camera preset: a local transform and a field of view, kept as a data asset so
// content can hold a set of them and CameraConfigController can apply or blend them.
#include <nlohmann/json.hpp>

#include <memory>
#include <string>

#include "engine/assets/DataAsset.h"
#include "engine/math/Math.h"

namespace kelm::world {

class CameraConfigAsset : public engine::DataAsset {
public:
    // The data class name in ".asset" files.
    static constexpr const char* kClassName = "CameraConfigAsset";

    explicit CameraConfigAsset(std::string name = {}, nlohmann::json fields = nlohmann::json::object());

    engine::Vector3 position{0.0f, 0.0f, 0.0f};  // local position
    engine::Vector3 rotation{0.0f, 0.0f, 0.0f};  // local Euler angles, degrees
    engine::Vector3 scale{1.0f, 1.0f, 1.0f};     // local scale
    float fieldOfView = 60.0f;                   // degrees
    std::string description;                     // for the editor only

    // Adds the class to the data-asset registry; the start-up calls it once.
    static void Register();
    // The registry's factory: each field left out keeps its default; a field of the wrong
    // shape refuses the whole asset (null, `error` naming the field).
    static std::unique_ptr<engine::DataAsset> FromFields(const std::string& assetName, const nlohmann::json& fields,
                                                         std::string* error);
};

}  // namespace kelm::world
