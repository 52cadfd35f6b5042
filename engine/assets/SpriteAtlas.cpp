/*
 * Loads a bundle entry into an atlas that owns its sprites and hands out plain pointers to them.
 * Loading is all or nothing: the first bad item fails the whole atlas, and the sprites built so
 * far are destroyed with the local list. The list does not change after construction, so the
 * pointers stay valid as long as the atlas lives.
 */
#include "engine/assets/SpriteAtlas.h"

#include <nlohmann/json.hpp>

#include <set>

#include "engine/assets/AssetFactories.h"

namespace kelm::engine {

namespace {
[[maybe_unused]] const bool kKindsRegistered = (RegisterAssetKinds(), true);
}

SpriteAtlas::SpriteAtlas(std::string name, std::vector<std::unique_ptr<Sprite>> sprites)
    : Asset(std::move(name), AssetKind::Atlas), sprites_(std::move(sprites)) {}

Sprite* SpriteAtlas::GetSprite(std::string_view spriteName) const {
    // A linear search in which the first match wins; the constructor does not check for
    // duplicates, only FromBundleEntry does.
    for (const auto& s : sprites_)
        if (s->name() == spriteName) return s.get();
    return nullptr;
}

std::vector<Sprite*> SpriteAtlas::GetSprites() const {
    std::vector<Sprite*> out;
    out.reserve(sprites_.size());
    for (const auto& s : sprites_) out.push_back(s.get());
    return out;
}

std::unique_ptr<Asset> SpriteAtlas::FromBundleEntry(AssetBundle& bundle, std::string_view assetName, const Bytes& bytes,
                                                    std::string* error) {
    auto json = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        *error = "not a JSON object";
        return nullptr;
    }
    auto list = json.find("sprites");
    if (list == json.end() || !list->is_array()) {
        *error = "\"sprites\" must be a list";
        return nullptr;
    }
    std::vector<std::unique_ptr<Sprite>> sprites;
    std::set<std::string> names;
    for (const auto& item : *list) {
        auto n = item.is_object() ? item.find("name") : item.end();
        if (!item.is_object() || n == item.end() || !n->is_string() || n->get<std::string>().empty()) {
            *error = "every sprite needs a non-empty \"name\"";
            return nullptr;
        }
        std::string name = n->get<std::string>();
        // insert reports false in second when the name was already there. The comparison is exact,
        // so "Hero" and "hero" are two names.
        if (!names.insert(name).second) {
            *error = "sprite name " + name + " appears twice";
            return nullptr;
        }
        auto sprite = Sprite::FromJson(bundle, name, item, error);
        // FromJson has already set error, with the sprite's name in it.
        if (!sprite) return nullptr;
        sprites.push_back(std::move(sprite));
    }
    return std::make_unique<SpriteAtlas>(std::string(assetName), std::move(sprites));
}

}  // namespace kelm::engine
