/*
 * Builds sprites from a texture and a pixel rectangle, either directly through Create or from JSON
 * through FromJson, which FromBundleEntry calls after parsing the bytes. Both routes go through
 * Check before the private constructor runs, so a sprite begins with a live texture, a non-empty
 * rect inside it and a positive, finite scale. Create logs a failure itself, while the JSON route
 * hands the message back through error.
 */
#include "engine/assets/Sprite.h"

#include <nlohmann/json.hpp>

#include <cmath>

#include "engine/assets/AssetFactories.h"
#include "engine/log/Log.h"

namespace kelm::engine {

namespace {

[[maybe_unused]] const bool kKindsRegistered = (RegisterAssetKinds(), true);

// Takes an array of exactly count numbers. On failure out may be partly written, so callers must
// not read it then. Finiteness is tested after narrowing, which also refuses a double that turns
// infinite as a float.
bool ReadNumbers(const nlohmann::json& v, size_t count, float* out) {
    if (!v.is_array() || v.size() != count) return false;
    for (size_t i = 0; i < count; ++i) {
        if (!v[i].is_number()) return false;
        out[i] = v[i].get<float>();
        if (!std::isfinite(out[i])) return false;
    }
    return true;
}

}  // namespace

Sprite::Sprite(std::string name, Texture2D* texture, const Rect& rect, const Vector2& pivot, float pixelsPerUnit)
    : Asset(std::move(name), AssetKind::Sprite),
      texture_(texture),
      rect_(rect),
      pivot_(pivot),
      pixelsPerUnit_(pixelsPerUnit) {}

bool Sprite::Check(const Texture2D* texture, const Rect& rect, float pixelsPerUnit, std::string* error) {
    if (IsNull(texture)) {
        *error = "no texture";
        return false;
    }
    // The comparisons are negated because any comparison with NaN is false, so a NaN coordinate is
    // refused too. Touching the edge is allowed: in a texture 64 wide, x 32 with width 32 fits and
    // width 33 does not.
    if (!(rect.width > 0 && rect.height > 0) || !(rect.x >= 0 && rect.y >= 0) || !(rect.xMax() <= texture->width()) ||
        !(rect.yMax() <= texture->height())) {
        *error = Format("rect ({0}, {1}, {2}, {3}) is empty or leaves the {4}x{5} texture", rect.x, rect.y, rect.width,
                        rect.height, texture->width(), texture->height());
        return false;
    }
    // size() divides by this value, so zero must not get in; infinity passes the first test and
    // needs the second.
    if (!(pixelsPerUnit > 0) || !std::isfinite(pixelsPerUnit)) {
        *error = Format("pixelsPerUnit {0} is not positive", pixelsPerUnit);
        return false;
    }
    return true;
}

std::unique_ptr<Sprite> Sprite::Create(Texture2D* texture, const Rect& rect, const Vector2& pivot, float pixelsPerUnit,
                                       std::string name) {
    std::string error;
    if (!Check(texture, rect, pixelsPerUnit, &error)) {
        Log::ErrorF("Sprite.Create {0}: {1}", name, error);
        return nullptr;
    }
    // make_unique cannot reach the private constructor, hence the plain new.
    return std::unique_ptr<Sprite>(new Sprite(std::move(name), texture, rect, pivot, pixelsPerUnit));
}

std::unique_ptr<Sprite> Sprite::FromJson(AssetBundle& bundle, std::string name, const nlohmann::json& value,
                                         std::string* error) {
    if (!value.is_object()) {
        *error = "sprite " + name + " is not a JSON object";
        return nullptr;
    }
    auto tex = value.find("texture");
    if (tex == value.end() || !tex->is_string() || tex->get<std::string>().empty()) {
        *error = "sprite " + name + " has no texture name";
        return nullptr;
    }
    const std::string texName = tex->get<std::string>();
    auto* texture = bundle.LoadAsset<Texture2D>(AssetKind::Texture, texName);
    if (!texture) {
        *error = "sprite " + name + ": bundle " + bundle.name() + " has no loadable texture " + texName;
        return nullptr;
    }

    // The default needs the texture's size, so the texture has to be loaded before the rect is
    // read.
    Rect rect{0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
    if (auto r = value.find("rect"); r != value.end()) {
        float v[4];
        if (!ReadNumbers(*r, 4, v)) {
            *error = "sprite " + name + ": rect must be [x, y, w, h]";
            return nullptr;
        }
        rect = {v[0], v[1], v[2], v[3]};
    }
    Vector2 pivot{0.5f, 0.5f};
    if (auto p = value.find("pivot"); p != value.end()) {
        float v[2];
        // Only the shape is checked; a pivot outside 0 to 1 is accepted and lies outside the rect.
        if (!ReadNumbers(*p, 2, v)) {
            *error = "sprite " + name + ": pivot must be [x, y]";
            return nullptr;
        }
        pivot = {v[0], v[1]};
    }
    float ppu = kDefaultPixelsPerUnit;
    if (auto p = value.find("pixelsPerUnit"); p != value.end()) {
        if (!p->is_number()) {
            *error = "sprite " + name + ": pixelsPerUnit must be a number";
            return nullptr;
        }
        // The range is left to Check below.
        ppu = p->get<float>();
    }
    if (!Check(texture, rect, ppu, error)) {
        *error = "sprite " + name + ": " + *error;
        // Check gives only the reason, so the name goes in front to tell which sprite of an atlas
        // failed.
        return nullptr;
    }
    return std::unique_ptr<Sprite>(new Sprite(std::move(name), texture, rect, pivot, ppu));
}

std::unique_ptr<Asset> Sprite::FromBundleEntry(AssetBundle& bundle, std::string_view assetName, const Bytes& bytes,
                                               std::string* error) {
    auto json = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
    // FromJson tests for an object itself, so only broken JSON is caught here.
    if (json.is_discarded()) {
        *error = "not valid JSON";
        return nullptr;
    }
    return FromJson(bundle, std::string(assetName), json, error);
}

}  // namespace kelm::engine
