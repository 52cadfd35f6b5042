/*
 * Builds one named curve, either from ready values or from a JSON entry whose errors tell where
 * the bad value stands.
 */
#include "ui/UIAniCurve.h"

#include <nlohmann/json.hpp>

#include <utility>

#include "engine/assets/CurveJson.h"

namespace kelm::ui {

// The base is initialised before the members, so it copies the name while the parameter is still
// whole; only then is the parameter moved into the member.
UIAniCurve::UIAniCurve(std::string curveName, engine::AnimationCurve curve)
    : DataAsset(curveName, kClassName, nlohmann::json::object()),
      curveName(std::move(curveName)),
      curve(std::move(curve)) {}

std::shared_ptr<UIAniCurve> UIAniCurve::FromJson(const nlohmann::json& entry, const std::string& where,
                                                 std::string* error) {
    // Joins place and problem: `where` "_curveList[2]" with a numeric name gives
    // "_curveList[2].curveName: expected a string".
    auto fail = [&](const std::string& problem) -> std::shared_ptr<UIAniCurve> {
        if (error) *error = where + problem;
        return nullptr;
    };
    if (!entry.is_object()) return fail(": expected an object");
    auto made = std::make_shared<UIAniCurve>();
    if (auto name = entry.find("curveName"); name != entry.end()) {
        if (!name->is_string()) return fail(".curveName: expected a string");
        made->curveName = name->get<std::string>();
    }
    if (auto curve = entry.find("curve"); curve != entry.end()) {
        std::string why;
        auto read = engine::ReadAnimationCurve(*curve, &why);
        if (!read) return fail(".curve." + why);
        made->curve = std::move(*read);
    }
    return made;
}

}  // namespace kelm::ui
