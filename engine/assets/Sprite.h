#pragma once
// A rectangle of a texture with a pivot and a scale to world units.
#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <string>
#include <string_view>

#include "engine/assets/Texture2D.h"
#include "engine/content/AssetBundle.h"
#include "engine/math/Math.h"
#include "engine/object/Ref.h"

namespace kelm::engine {

class Sprite : public Asset {
public:
    static constexpr float kDefaultPixelsPerUnit = 100.0f;

    // Null with an error log when the texture is null, the rect is empty or leaves the
    // texture, or pixelsPerUnit is not positive. The sprite does not own the texture.
    static std::unique_ptr<Sprite> Create(Texture2D* texture, const Rect& rect, const Vector2& pivot = {0.5f, 0.5f},
                                          float pixelsPerUnit = kDefaultPixelsPerUnit, std::string name = "");

    // Null once the texture is destroyed.
    Texture2D* texture() const { return texture_.Get(); }
    // In pixels of the texture, from its bottom-left corner.
    const Rect& rect() const { return rect_; }
    // Normalised to the rect: (0, 0) bottom-left, (1, 1) top-right.
    const Vector2& pivot() const { return pivot_; }
    float pixelsPerUnit() const { return pixelsPerUnit_; }
    // rect size in world units.
    Vector2 size() const { return {rect_.width / pixelsPerUnit_, rect_.height / pixelsPerUnit_}; }

    // Bundle entry "sprite/<name>":
    //   {"texture": "<texture asset name>", "rect": [x, y, w, h], "pivot": [px, py], "pixelsPerUnit": 100}
    // The texture is in the same bundle; rect defaults to the whole texture, pivot to the
    // centre, pixelsPerUnit to 100.
    static std::unique_ptr<Asset> FromBundleEntry(AssetBundle& bundle, std::string_view assetName, const Bytes& bytes,
                                                  std::string* error);

    // One sprite object in the shape above, for the atlas too. Null with `error` set.
    static std::unique_ptr<Sprite> FromJson(AssetBundle& bundle, std::string name, const nlohmann::json& value,
                                            std::string* error);

private:
    Sprite(std::string name, Texture2D* texture, const Rect& rect, const Vector2& pivot, float pixelsPerUnit);
    static bool Check(const Texture2D* texture, const Rect& rect, float pixelsPerUnit, std::string* error);

    Ref<Texture2D> texture_;
    Rect rect_;
    Vector2 pivot_;
    float pixelsPerUnit_;
};

}  // namespace kelm::engine
