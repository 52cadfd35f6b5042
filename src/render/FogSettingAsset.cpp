/*
 * Builds a fog settings asset from the JSON fields of a data asset. Register puts FromFields in
 * the registry under the class name; FromFields reads the fields one after another into a new
 * asset and hands it out only when each read succeeded.
 */
#include "render/FogSettingAsset.h"

#include <optional>

#include "world/DataAssetFields.h"

namespace kelm::render {

using engine::FogMode;
using engine::SerializedValue;

namespace {

// The names match exactly, case included: "linear" gets the warning and no value. A value that is
// not a string returns before the name is looked at.
std::optional<FogMode> ReadFogMode(const SerializedValue& v) {
    const auto name = v.AsString();
    if (!name) return std::nullopt;
    if (*name == "Linear") return FogMode::Linear;
    if (*name == "Exponential") return FogMode::Exponential;
    if (*name == "ExponentialSquared") return FogMode::ExponentialSquared;
    v.Warn("'" + *name + "' is not a fog mode (Linear, Exponential, ExponentialSquared)");
    return std::nullopt;
}

}  // namespace

FogSettingAsset::FogSettingAsset(std::string name, nlohmann::json fields)
    : DataAsset(std::move(name), kClassName, std::move(fields)) {}

void FogSettingAsset::Register() { engine::DataAssetRegistry::Register(kClassName, &FogSettingAsset::FromFields); }

std::unique_ptr<engine::DataAsset> FogSettingAsset::FromFields(const std::string& assetName,
                                                               const nlohmann::json& fields, std::string* error) {
    using world::ReadDataField;
    auto asset = std::make_unique<FogSettingAsset>(assetName, fields);
    const auto asFloat = [](const SerializedValue& v) { return v.AsFloat(); };
    // The || chain stops at the first read that fails, so the fields after it are not tried; the
    // half-filled asset is freed by its unique_ptr on the null return.
    if (!ReadDataField(
            fields, "fogColor", assetName, kClassName, asset->fogColor,
            [](const SerializedValue& v) { return v.AsColor(); }, error) ||
        !ReadDataField(fields, "fogMode", assetName, kClassName, asset->fogMode, &ReadFogMode, error) ||
        !ReadDataField(fields, "fogDensity", assetName, kClassName, asset->fogDensity, asFloat, error) ||
        !ReadDataField(fields, "fogStartDistance", assetName, kClassName, asset->fogStartDistance, asFloat, error) ||
        !ReadDataField(fields, "fogEndDistance", assetName, kClassName, asset->fogEndDistance, asFloat, error))
        return nullptr;
    return asset;
}

}  // namespace kelm::render
