#pragma once
// One named animation curve for UI animation, an entry of a UIAniCurveModel:
//     {"curveName": "pop", "curve": CURVE}   (CURVE as engine/assets/CurveJson.h reads it)
#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <string>

#include "engine/assets/DataAsset.h"
#include "engine/math/AnimationCurve.h"

namespace kelm::ui {

class UIAniCurve : public engine::DataAsset, public std::enable_shared_from_this<UIAniCurve> {
public:
    static constexpr const char* kClassName = "UIAniCurve";

    explicit UIAniCurve(std::string curveName = {}, engine::AnimationCurve curve = {});

    std::string curveName;
    engine::AnimationCurve curve;

    // The curve of one entry; null with *error naming the place of a bad value. A missing
    // "curveName" is the empty name, a missing "curve" a curve without keys.
    static std::shared_ptr<UIAniCurve> FromJson(const nlohmann::json& entry, const std::string& where,
                                                std::string* error);
};

}  // namespace kelm::ui
