#pragma once
// A position animation: an offset the object moves by, scaled over time by a curve of
// normalised time 0 .. 1, once or looping.
#include <nlohmann/json.hpp>

#include <memory>
#include <string>

#include "engine/assets/DataAsset.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Math.h"

namespace kelm::world {

class PositionAnimAsset : public engine::DataAsset {
public:
    static constexpr const char* kClassName = "PositionAnimAsset";

    explicit PositionAnimAsset(std::string name = {}, nlohmann::json fields = nlohmann::json::object());

    bool isLoop = false;
    float duration = 0.0f;  // seconds
    engine::Vector3 offset{0.0f, 0.0f, 0.0f};
    engine::AnimationCurve animationCurve;

    // Adds the class to the data-asset registry; the start-up calls it once.
    static void Register();
    // Each field left out keeps its default; one of the wrong shape refuses the asset.
    static std::unique_ptr<engine::DataAsset> FromFields(const std::string& assetName, const nlohmann::json& fields,
                                                         std::string* error);
};

}  // namespace kelm::world
