/*
 * Turns the JSON of a pipeline asset into live renderer features and owns them until the asset is
 * destroyed. Register hands FromFields to the data-asset registry. FromFields walks the list entry
 * by entry, checks each one, has CreateKind build the feature, names it, sets its active flag,
 * creates it and appends it through AddFeature. The first bad entry ends the read with a message
 * that carries its index.
 */
#include "engine/render/RenderPipelineAsset.h"

namespace kelm::engine {

RenderPipelineAsset::RenderPipelineAsset(std::string name, nlohmann::json fields)
    : DataAsset(std::move(name), kClassName, std::move(fields)) {}

RenderPipelineAsset::~RenderPipelineAsset() {
    // Dispose runs while the features still exist; the unique_ptrs free them only after this body,
    // when features_ itself is destroyed.
    for (auto& f : features_) f->Dispose(true);
}

// Does not call Create, so the caller must have done that. The returned pointer survives later
// additions, because growing the vector moves the unique_ptrs and not the features. Null adds
// nothing and returns null.
ScriptableRendererFeature* RenderPipelineAsset::AddFeature(std::unique_ptr<ScriptableRendererFeature> feature) {
    if (!feature) return nullptr;
    features_.push_back(std::move(feature));
    return features_.back().get();
}

std::vector<ScriptableRendererFeature*> RenderPipelineAsset::rendererFeatures() const {
    std::vector<ScriptableRendererFeature*> out;
    for (const auto& f : features_) out.push_back(f.get());
    return out;
}

void RenderPipelineAsset::Register() { DataAssetRegistry::Register(kClassName, &RenderPipelineAsset::FromFields); }

std::unique_ptr<DataAsset> RenderPipelineAsset::FromFields(const std::string& assetName, const nlohmann::json& fields,
                                                           std::string* error) {
    auto asset = std::make_unique<RenderPipelineAsset>(assetName, fields);
    auto list = fields.find("rendererFeatures");
    // A missing list is no error: the asset is then valid with zero features. A list that is
    // present but not an array is refused.
    if (list == fields.end()) return asset;
    if (!list->is_array()) {
        *error = "rendererFeatures must be an array";
        // Every refusal writes through error unchecked, so it must not be null. Returning here
        // also destroys the partly built asset, whose destructor disposes the features already
        // added.
        return nullptr;
    }
    for (size_t i = 0; i < list->size(); ++i) {
        const auto& entry = (*list)[i];
        const std::string where = "rendererFeatures[" + std::to_string(i) + "]: ";
        if (!entry.is_object() || !entry.contains("class") || !entry["class"].is_string()) {
            *error = where + "needs a \"class\"";
            return nullptr;
        }
        // The conditional yields a temporary json, as one branch is a fresh object; binding it to
        // a const reference keeps it alive for the rest of this iteration.
        const auto& featureFields = entry.contains("fields") ? entry["fields"] : nlohmann::json::object();
        if (!featureFields.is_object()) {
            *error = where + "\"fields\" must be an object";
            return nullptr;
        }
        std::string why;
        auto feature = ScriptableRendererFeature::CreateKind(entry["class"].get<std::string>(), featureFields, &why);
        if (!feature) {
            *error = where + why;
            return nullptr;
        }
        // Checked first because value() below throws on a name of another type. Without a name the
        // feature takes its class string.
        if (entry.contains("name") && !entry["name"].is_string()) {
            *error = where + "\"name\" must be a string";
            return nullptr;
        }
        feature->name = entry.value("name", entry["class"].get<std::string>());
        if (entry.contains("isActive")) {
            if (!entry["isActive"].is_boolean()) {
                *error = where + "\"isActive\" must be a bool";
                return nullptr;
            }
            feature->SetActive(entry["isActive"].get<bool>());
        }
        // Create comes after the name and active flag are set, so a feature can read both while
        // making its passes.
        feature->Create();
        asset->AddFeature(std::move(feature));
    }
    return asset;
}

}  // namespace kelm::engine
