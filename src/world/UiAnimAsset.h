#pragma once
// A curve and a duration for a UI animation; the content decides what they drive.
#include <nlohmann/json.hpp>

#include <memory>
#include <string>

#include "engine/assets/DataAsset.h"
#include "engine/math/AnimationCurve.h"

namespace kelm::world {

class UiAnimAsset : public engine::DataAsset {
public:
    static constexpr const char* kClassName = "UiAnimAsset";

    explicit UiAnimAsset(std::string name = {}, nlohmann::json fields = nlohmann::json::object());

    float duration = 0.0f;  // seconds
    engine::AnimationCurve animationCurve;

    float Evaluate(float x) const { return animationCurve.Evaluate(x); }
    float GetDuration() const { return duration; }

    // Adds the class to the data-asset registry; the start-up calls it once.
    static void Register();
    // Each field left out keeps its default; one of the wrong shape refuses the asset.
    static std::unique_ptr<engine::DataAsset> FromFields(const std::string& assetName, const nlohmann::json& fields,
                                                         std::string* error);
};

}  // namespace kelm::world
