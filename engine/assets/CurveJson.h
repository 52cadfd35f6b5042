#pragma once
// The content form of an animation curve, shared by serialised fields and data assets:
//   {"keys": [{"time": 0, "value": 0, "inTangent": 0, "outTangent": 2}, ...],
//    "preWrapMode": "clamp", "postWrapMode": "loop"}
#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>

#include "engine/math/AnimationCurve.h"

namespace kelm::engine {

// The curve, or nullopt with `error` set to the place and the reason, e.g.
// "keys[1].time: expected a finite number". Keys may come in any order; two keys
// with the same time refuse the curve.
std::optional<AnimationCurve> ReadAnimationCurve(const nlohmann::json& value, std::string* error);

}  // namespace kelm::engine
