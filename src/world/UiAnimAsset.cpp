/*
 * Builds the asset from its JSON fields through a factory registered under the class name, handing
 * back either a fully read asset or null.
 */
#include "world/UiAnimAsset.h"

#include "world/DataAssetFields.h"

namespace kelm::world {

using engine::SerializedValue;

UiAnimAsset::UiAnimAsset(std::string name, nlohmann::json fields)
    : DataAsset(std::move(name), kClassName, std::move(fields)) {}

void UiAnimAsset::Register() { engine::DataAssetRegistry::Register(kClassName, &UiAnimAsset::FromFields); }

std::unique_ptr<engine::DataAsset> UiAnimAsset::FromFields(const std::string& assetName, const nlohmann::json& fields,
                                                           std::string* error) {
    auto asset = std::make_unique<UiAnimAsset>(assetName, fields);
    // The `||` stops at the first field that fails, so a bad duration leaves the curve unread.
    // Returning null then frees the half-filled asset, since the unique_ptr still owns it.
    if (!ReadDataField(
            fields, "duration", assetName, kClassName, asset->duration,
            [](const SerializedValue& v) { return v.AsFloat(); }, error) ||
        !ReadDataField(
            fields, "animationCurve", assetName, kClassName, asset->animationCurve,
            [](const SerializedValue& v) { return v.AsAnimationCurve(); }, error))
        return nullptr;
    return asset;
}

}  // namespace kelm::world
