/*
 * Builds a camera preset from the JSON fields of a data asset. Register puts FromFields in the
 * registry under the class name, and FromFields makes an asset with default values and runs each
 * known field through ReadField. A missing field counts as success; a misshapen one ends the load.
 */
#include "world/CameraConfigAsset.h"

#include <optional>
#include <string_view>

#include "engine/assets/SerializedField.h"

namespace kelm::world {

using engine::SerializedValue;

namespace {

// Reads one field through the same checks scene fields use, so the warning names it.
// False when present with the wrong shape.
template <typename T, typename Read>
bool ReadField(const nlohmann::json& fields, std::string_view key, const std::string& assetName, T& out, Read read,
               std::string* error) {
    auto it = fields.find(key);
    if (it == fields.end()) return true;
    const SerializedValue value(
        *it, nullptr,
        "data asset " + assetName + ": field " + std::string(key) + " on " + CameraConfigAsset::kClassName);
    std::optional<T> v = read(value);
    if (!v) {
        *error = "field " + std::string(key) + " has the wrong shape";
        return false;
    }
    // Written only after a good read, so a missing field leaves out at its default. A file with
    // just fieldOfView 45 gives 45 there and keeps scale at (1, 1, 1).
    out = *v;
    return true;
}

}  // namespace

CameraConfigAsset::CameraConfigAsset(std::string name, nlohmann::json fields)
    : DataAsset(std::move(name), kClassName, std::move(fields)) {}

void CameraConfigAsset::Register() { engine::DataAssetRegistry::Register(kClassName, &CameraConfigAsset::FromFields); }

std::unique_ptr<engine::DataAsset> CameraConfigAsset::FromFields(const std::string& assetName,
                                                                 const nlohmann::json& fields, std::string* error) {
    auto asset = std::make_unique<CameraConfigAsset>(assetName, fields);
    auto vec3 = [](const SerializedValue& v) { return v.AsVector3(); };
    // The || chain stops at the first bad field, so error names that one and later fields are not
    // read. Returning null then frees the partly filled asset with its unique_ptr.
    if (!ReadField(fields, "position", assetName, asset->position, vec3, error) ||
        !ReadField(fields, "rotation", assetName, asset->rotation, vec3, error) ||
        !ReadField(fields, "scale", assetName, asset->scale, vec3, error) ||
        !ReadField(
            fields, "fieldOfView", assetName, asset->fieldOfView, [](const SerializedValue& v) { return v.AsFloat(); },
            error) ||
        !ReadField(
            fields, "description", assetName, asset->description, [](const SerializedValue& v) { return v.AsString(); },
            error))
        return nullptr;
    return asset;
}

}  // namespace kelm::world
