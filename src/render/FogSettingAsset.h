#pragma once
// Distance-fog values as content sets them, applied by FogSettingController.
#include <nlohmann/json.hpp>

#include <memory>
#include <string>

#include "engine/assets/DataAsset.h"
#include "engine/math/Math.h"
#include "engine/render/RenderSettings.h"

namespace kelm::render {

class FogSettingAsset : public engine::DataAsset {
public:
    static constexpr const char* kClassName = "FogSettingAsset";

    explicit FogSettingAsset(std::string name = {}, nlohmann::json fields = nlohmann::json::object());

    engine::Color fogColor = engine::Color::white();
    engine::FogMode fogMode = engine::FogMode::Linear;
    float fogDensity = 0.01f;
    float fogStartDistance = 60.0f;
    float fogEndDistance = 250.0f;

    // Adds the class to the data-asset registry; the start-up calls it once.
    static void Register();
    // Each field left out keeps its default; one of the wrong shape refuses the asset.
    // fogMode is written by name: "Linear", "Exponential" or "ExponentialSquared".
    static std::unique_ptr<engine::DataAsset> FromFields(const std::string& assetName, const nlohmann::json& fields,
                                                         std::string* error);
};

}  // namespace kelm::render
