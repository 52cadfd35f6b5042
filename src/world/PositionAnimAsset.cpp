/*
 * Builds position animation assets from JSON fields. Register ties the class name to FromFields,
 * so the data-asset registry can create the asset by that name; FromFields then fills the typed
 * members one after another.
 */
#include "world/PositionAnimAsset.h"

#include "world/DataAssetFields.h"

namespace kelm::world {

using engine::SerializedValue;

PositionAnimAsset::PositionAnimAsset(std::string name, nlohmann::json fields)
    : DataAsset(std::move(name), kClassName, std::move(fields)) {}

void PositionAnimAsset::Register() { engine::DataAssetRegistry::Register(kClassName, &PositionAnimAsset::FromFields); }

std::unique_ptr<engine::DataAsset> PositionAnimAsset::FromFields(const std::string& assetName,
                                                                 const nlohmann::json& fields, std::string* error) {
    auto asset = std::make_unique<PositionAnimAsset>(assetName, fields);
    // The chain stops at the first field that is refused, so later ones are not read. Returning
    // null frees the partly filled asset, and callers never receive one with only some fields
    // applied.
    if (!ReadDataField(
            fields, "isLoop", assetName, kClassName, asset->isLoop, [](const SerializedValue& v) { return v.AsBool(); },
            error) ||
        !ReadDataField(
            fields, "duration", assetName, kClassName, asset->duration,
            [](const SerializedValue& v) { return v.AsFloat(); }, error) ||
        !ReadDataField(
            fields, "offset", assetName, kClassName, asset->offset,
            [](const SerializedValue& v) { return v.AsVector3(); }, error) ||
        !ReadDataField(
            fields, "animationCurve", assetName, kClassName, asset->animationCurve,
            [](const SerializedValue& v) { return v.AsAnimationCurve(); }, error))
        return nullptr;
    return asset;
}

}  // namespace kelm::world
