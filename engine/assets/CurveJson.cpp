/*
 * Converts the JSON form of an animation curve into an AnimationCurve, refusing the whole curve at
 * the first fault. Keys are read into a plain vector, sorted by time and checked for duplicates,
 * and then the wrap modes are read. The curve receives its keys and modes only after all of these
 * steps succeed, so no partly filled curve is returned.
 */
#include "engine/assets/CurveJson.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

#include "engine/log/Format.h"

namespace kelm::engine {

namespace {

// Absent keys read as `fallback`; nullopt for anything but a number within float range.
std::optional<float> ReadNumber(const nlohmann::json& object, const char* key, std::optional<float> fallback) {
    // With a fallback of nullopt, a missing required key ends in the same result as a bad value.
    auto it = object.find(key);
    if (it == object.end()) return fallback;
    if (!it->is_number()) return std::nullopt;
    double d = it->get<double>();
    // Tested before narrowing, because converting a double beyond float range is undefined. A
    // value of 1e39 is refused here.
    if (!std::isfinite(d) || std::fabs(d) > FLT_MAX) return std::nullopt;
    return static_cast<float>(d);
}

// An absent key succeeds and leaves `out` as the caller set it; a key that is present but null is
// refused, not being a string.
bool ReadWrapMode(const nlohmann::json& value, const char* key, CurveWrapMode& out, std::string* error) {
    auto it = value.find(key);
    if (it == value.end()) return true;
    auto mode = it->is_string() ? ParseCurveWrapMode(it->get_ref<const std::string&>()) : std::nullopt;
    if (!mode) {
        *error = std::string(key) + ": expected \"clamp\", \"loop\" or \"pingPong\"";
        return false;
    }
    out = *mode;
    return true;
}

}  // namespace

std::optional<AnimationCurve> ReadAnimationCurve(const nlohmann::json& value, std::string* error) {
    std::string ignored;
    if (!error) error = &ignored;
    // For a value that is not an object, end() stands for "not found", so one test covers both
    // cases before the iterator is dereferenced.
    auto keysIt = value.is_object() ? value.find("keys") : value.end();
    if (keysIt == value.end() || !keysIt->is_array()) {
        *error = "expected a curve {\"keys\": [...]}";
        return std::nullopt;
    }
    // An empty "keys" array passes and gives a curve without keys.
    std::vector<Keyframe> keys;
    keys.reserve(keysIt->size());
    for (size_t i = 0; i < keysIt->size(); ++i) {
        const auto& k = (*keysIt)[i];
        const std::string where = "keys[" + std::to_string(i) + "]";
        if (!k.is_object()) {
            *error = where + ": expected {\"time\": t, \"value\": v}";
            return std::nullopt;
        }
        Keyframe key;
        // Each slot points into this round's key, which is copied into the vector once all four
        // parts are read.
        const struct {
            const char* name;
            float* slot;
            std::optional<float> fallback;  // none: required
        } parts[] = {{"time", &key.time, std::nullopt},
                     {"value", &key.value, std::nullopt},
                     {"inTangent", &key.inTangent, 0.0f},
                     {"outTangent", &key.outTangent, 0.0f}};
        for (const auto& [name, slot, fallback] : parts) {
            auto number = ReadNumber(k, name, fallback);
            if (!number) {
                *error = where + "." + name + ": expected a finite number";
                return std::nullopt;
            }
            *slot = *number;
        }
        keys.push_back(key);
    }
    // Sorting puts equal times side by side, which adjacent_find depends on. Times are compared as
    // floats, so 0.1 and 0.1000000001 count as the same.
    std::sort(keys.begin(), keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
    auto same = std::adjacent_find(keys.begin(), keys.end(),
                                   [](const Keyframe& a, const Keyframe& b) { return a.time == b.time; });
    if (same != keys.end()) {
        *error = "keys: two keys have the time " + ToText(same->time);
        return std::nullopt;
    }
    AnimationCurve curve;
    CurveWrapMode pre = CurveWrapMode::Clamp, post = CurveWrapMode::Clamp;
    if (!ReadWrapMode(value, "preWrapMode", pre, error) || !ReadWrapMode(value, "postWrapMode", post, error))
        return std::nullopt;
    curve.SetKeys(keys);
    curve.SetPreWrapMode(pre);
    curve.SetPostWrapMode(post);
    return curve;
}

}  // namespace kelm::engine
