#include "engine/assets/SceneAsset.h"

namespace kelm::engine {

namespace {

std::unique_ptr<Asset> SceneFactory(AssetBundle&, std::string_view name, const Bytes& bytes, std::string* error) {
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return SceneAsset::Parse(std::string(name), text, error);
}

[[maybe_unused]] const bool kRegistered = (SceneAsset::RegisterFactory(), true);

}  // namespace

SceneAsset::SceneAsset(std::string name, std::unique_ptr<TemplateDocument> doc)
    : Asset(std::move(name), AssetKind::Scene), doc_(std::move(doc)) {}

std::unique_ptr<SceneAsset> SceneAsset::Parse(std::string name, std::string_view json, std::string* error) {
    auto doc = TemplateDocument::Parse("scene " + name, json, true, error);
    if (!doc) return nullptr;
    return std::unique_ptr<SceneAsset>(new SceneAsset(std::move(name), std::move(doc)));
}

void SceneAsset::RegisterFactory() { AssetBundle::RegisterAssetFactory(AssetKind::Scene, &SceneFactory); }

std::vector<GameObject*> SceneAsset::Build() const { return doc_->Build(nullptr); }

}  // namespace kelm::engine
