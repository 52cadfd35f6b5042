/*
 * Turns a JSON description of baked lighting into the state a light holds. The serialized field
 * setter passes the JSON to ReadBakingOutput, which fills a working copy through the small readers
 * and stores it only once every value has been accepted. The readers treat a missing key as
 * success and leave their target alone, so partial objects work.
 */
#include "engine/render/Light.h"

#include <nlohmann/json.hpp>

#include <cstdint>

#include "engine/assets/SerializedField.h"

namespace kelm::engine {

namespace {

// Names match exactly, including case. A value that is not a string skips the search and ends in
// the same error as an unknown name.
template <typename E>
bool ReadEnum(const nlohmann::json& json, const char* key, std::initializer_list<std::pair<const char*, E>> names,
              E* out, std::string* error) {
    auto it = json.find(key);
    if (it == json.end()) return true;
    if (it->is_string())
        for (const auto& [name, value] : names)
            if (*it == name) {
                *out = value;
                return true;
            }
    // Builds the list of accepted names for the message, such as "Mixed", "Baked", "Realtime".
    std::string known;
    for (const auto& [name, value] : names) known += (known.empty() ? "\"" : ", \"") + std::string(name) + "\"";
    *error = std::string("\"") + key + "\" must be one of " + known;
    return false;
}

bool ReadInt(const nlohmann::json& json, const char* key, int* out, std::string* error) {
    auto it = json.find(key);
    if (it == json.end()) return true;
    // Comparing at 64 bits catches 3000000000 before the cast could change it. A number written as
    // 1.0 is refused too, since JSON parsing makes it a float.
    if (!it->is_number_integer() || it->get<int64_t>() < INT32_MIN || it->get<int64_t>() > INT32_MAX) {
        *error = std::string("\"") + key + "\" must be a 32-bit integer";
        return false;
    }
    *out = static_cast<int>(it->get<int64_t>());
    return true;
}

}  // namespace

bool Light::ReadBakingOutput(const nlohmann::json& json, LightBakingOutput* out, std::string* error) {
    if (!json.is_object()) {
        *error = "a baking output must be an object";
        return false;
    }
    // Starting from the current values is what lets absent keys keep them.
    LightBakingOutput v = *out;
    if (auto it = json.find("isBaked"); it != json.end()) {
        if (!it->is_boolean()) {
            *error = "\"isBaked\" must be true or false";
            return false;
        }
        v.isBaked = it->get<bool>();
    }
    // The chain stops at the first failure, so the error names that key alone.
    if (!ReadInt(json, "occlusionMaskChannel", &v.occlusionMaskChannel, error) ||
        !ReadInt(json, "probeOcclusionLightIndex", &v.probeOcclusionLightIndex, error) ||
        !ReadEnum(json, "lightmapBakeType",
                  {{"Mixed", LightmapBakeType::Mixed},
                   {"Baked", LightmapBakeType::Baked},
                   {"Realtime", LightmapBakeType::Realtime}},
                  &v.lightmapBakeType, error) ||
        !ReadEnum(json, "mixedLightingMode",
                  {{"IndirectOnly", MixedLightingMode::IndirectOnly},
                   {"Subtractive", MixedLightingMode::Subtractive},
                   {"Shadowmask", MixedLightingMode::Shadowmask}},
                  &v.mixedLightingMode, error))
        return false;
    *out = v;
    return true;
}

bool Light::SetSerializedField(std::string_view name, const SerializedValue& value) {
    if (name != "bakingOutput") return Behaviour::SetSerializedField(name, value);
    std::string error;
    // A bad value only warns and the old output stays. The result is still true, because the field
    // name was recognised.
    if (!ReadBakingOutput(value.json(), &bakingOutput_, &error)) value.Warn(error);
    return true;
}

}  // namespace kelm::engine
