#include "engine/assets/SkeletonData.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/AssetFactories.h"
#include "engine/assets/AssetResolver.h"
#include "engine/log/Log.h"

namespace kelm::engine {

namespace {
[[maybe_unused]] const bool kKindsRegistered = (RegisterAssetKinds(), true);
}

SkeletonData::SkeletonData(std::string name, nlohmann::json skeleton, std::vector<Atlas> atlases, float scale)
    : Asset(std::move(name), AssetKind::Skeleton),
      skeleton_(std::move(skeleton)),
      atlases_(std::move(atlases)),
      scale_(scale) {}

std::vector<std::string> SkeletonData::animationNames() const {
    std::vector<std::string> names;
    auto it = skeleton_.find("animations");
    if (it != skeleton_.end() && it->is_object())
        for (const auto& [key, value] : it->items()) names.push_back(key);
    std::sort(names.begin(), names.end());
    return names;
}

std::unique_ptr<Asset> SkeletonData::FromBundleEntry(AssetBundle& bundle, std::string_view assetName,
                                                     const Bytes& bytes, std::string* error) {
    auto json = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        *error = "not a JSON object";
        return nullptr;
    }
    auto skeleton = json.find("skeleton");
    if (skeleton == json.end() || !skeleton->is_object()) {
        *error = "\"skeleton\" must be an object";
        return nullptr;
    }
    float scale = 1.0f;
    if (auto s = json.find("scale"); s != json.end()) {
        if (!s->is_number() || !(s->get<double>() > 0) || !std::isfinite(s->get<double>())) {
            *error = "\"scale\" must be a positive number";
            return nullptr;
        }
        scale = s->get<float>();
    }
    std::vector<Atlas> atlases;
    if (auto list = json.find("atlases"); list != json.end()) {
        if (!list->is_array()) {
            *error = "\"atlases\" must be a list";
            return nullptr;
        }
        for (const auto& item : *list) {
            auto n = item.is_object() ? item.find("name") : item.end();
            if (!item.is_object() || n == item.end() || !n->is_string()) {
                *error = "every atlas needs a string \"name\"";
                return nullptr;
            }
            auto m = item.find("material");
            if (m == item.end() || !IsAssetReference(*m)) {
                *error = "atlas " + n->get<std::string>() + " needs \"material\": {\"$asset\": [bundle, kind, name]}";
                return nullptr;
            }
            auto* material = dynamic_cast<Material*>(ResolveAssetReference(*m, AssetKind::Material));
            if (!material) Log::WarningF("skeleton {0}: atlas {1} has no material", assetName, n->get<std::string>());
            atlases.emplace_back(n->get<std::string>(), material);
        }
    }
    (void)bundle;
    return std::make_unique<SkeletonData>(std::string(assetName), *skeleton, std::move(atlases), scale);
}

}  // namespace kelm::engine
