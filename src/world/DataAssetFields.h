#pragma once
// Reading the fields of a data class through the checks scene fields use, so a warning
// names the asset, the field and the class.
#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

#include "engine/assets/SerializedField.h"

namespace kelm::world {

// Leaves `out` as it is when the field is absent; false, with `error` set, when it is present
// with the wrong shape.
template <typename T, typename Read>
bool ReadDataField(const nlohmann::json& fields, std::string_view key, const std::string& assetName,
                   std::string_view className, T& out, Read read, std::string* error) {
    auto it = fields.find(key);
    if (it == fields.end()) return true;
    const engine::SerializedValue value(
        *it, nullptr, "data asset " + assetName + ": field " + std::string(key) + " on " + std::string(className));
    std::optional<T> v = read(value);
    if (!v) {
        *error = "field " + std::string(key) + " has the wrong shape";
        return false;
    }
    out = std::move(*v);
    return true;
}

}  // namespace kelm::world
