#pragma once
// A named set of sprites over textures of one bundle. The atlas owns its sprites; they are
// destroyed with it.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/Sprite.h"
#include "engine/content/AssetBundle.h"

namespace kelm::engine {

class SpriteAtlas : public Asset {
public:
    SpriteAtlas(std::string name, std::vector<std::unique_ptr<Sprite>> sprites);

    // The atlas's own sprite of that name; null when unknown.
    Sprite* GetSprite(std::string_view spriteName) const;
    int spriteCount() const { return static_cast<int>(sprites_.size()); }
    // In the order of the entry.
    std::vector<Sprite*> GetSprites() const;

    // Bundle entry "atlas/<name>":
    //   {"sprites": [{"name": "...", "texture": "<texture asset name>", "rect": [x, y, w, h],
    //                 "pivot": [px, py], "pixelsPerUnit": 100}, ...]}
    // Each sprite follows the sprite entry's rules; names must be non-empty and unique.
    static std::unique_ptr<Asset> FromBundleEntry(AssetBundle& bundle, std::string_view assetName, const Bytes& bytes,
                                                  std::string* error);

private:
    std::vector<std::unique_ptr<Sprite>> sprites_;
};

}  // namespace kelm::engine
