/*
 * Describes the asset classes to the Lua environment, each with its script name, its base class
 * and small lambdas that forward to the C++ object. Base classes are registered ahead of those
 * derived from them: Asset first, then Texture before Texture2D and RenderTexture. Properties are
 * given a getter only, so changes from scripts go through methods such as LoadImage and SetFloat.
 */
#include "engine/assets/AssetsExports.h"

#include "engine/assets/AudioClip.h"
#include "engine/assets/DataAsset.h"
#include "engine/assets/Font.h"
#include "engine/assets/Material.h"
#include "engine/assets/NTexture.h"
#include "engine/assets/RenderTexture.h"
#include "engine/assets/Sprite.h"
#include "engine/assets/SpriteAtlas.h"
#include "engine/assets/TemplateAsset.h"
#include "engine/assets/Texture.h"
#include "engine/assets/Texture2D.h"
#include "engine/lua/LuaClass.h"

namespace kelm::engine::lua {

void RegisterAssetsExports(LuaEnv& env) {
    // The name is declared once here, on the base that the other asset classes state.
    LuaClass<Asset, Object>(env, "Asset").Property("name", [](Asset& a) { return a.name(); });
    LuaClass<TextAsset, Asset>(env, "TextAsset")
        .Property("bytes", [](TextAsset& t) { return t.bytes(); })
        .Property("text", [](TextAsset& t) { return t.text(); });
    LuaClass<Texture, Asset>(env, "Texture")
        .Property("width", [](Texture& t) { return t.width(); })
        .Property("height", [](Texture& t) { return t.height(); });
    LuaClass<Texture2D, Texture>(env, "Texture2D").Method("LoadImage", [](Texture2D& t, const Bytes& b) {
        return t.LoadImage(b);
    });
    LuaClass<Sprite, Asset>(env, "Sprite").Property("texture", [](Sprite& s) { return s.texture(); });
    LuaClass<SpriteAtlas, Asset>(env, "SpriteAtlas")
        .Method("GetSprite", [](SpriteAtlas& a, const std::string& n) { return a.GetSprite(n); })
        .Property("spriteCount", [](SpriteAtlas& a) { return a.spriteCount(); });
    // Length is in seconds, worked out from frames and rate: 22050 frames at 44100 Hz give 0.5.
    // The frame count and sample size are not exported.
    LuaClass<AudioClip, Asset>(env, "AudioClip")
        .Property("length", [](AudioClip& c) { return c.length(); })
        .Property("channels", [](AudioClip& c) { return c.channels(); })
        .Property("frequency", [](AudioClip& c) { return c.frequency(); });
    // No members of its own: scripts get a distinct type with Asset as its base.
    LuaClass<Font, Asset>(env, "Font");
    LuaClass<Material, Asset>(env, "Material")
        .Method("SetFloat", [](Material& m, const std::string& n, float v) { m.SetFloat(n, v); })
        .Method("GetFloat", [](Material& m, const std::string& n) { return m.GetFloat(n); })
        .Method("HasProperty", [](Material& m, const std::string& n) { return m.HasProperty(n); })
        .Method("EnableKeyword", [](Material& m, const std::string& k) { m.EnableKeyword(k); })
        .Method("DisableKeyword", [](Material& m, const std::string& k) { m.DisableKeyword(k); });
    // Exports the class name alone; the JSON fields stay on the C++ side.
    LuaClass<DataAsset, Asset>(env, "DataAsset").Property("className", [](DataAsset& d) { return d.className(); });
    LuaClass<RenderTexture, Texture>(env, "RenderTexture");
    LuaClass<TemplateAsset, Asset>(env, "TemplateAsset");
    // Declared without a base, so it cannot rely on Texture's width and height and lists its own.
    LuaClass<NTexture>(env, "NTexture")
        .Property("width", [](NTexture& t) { return t.width(); })
        .Property("height", [](NTexture& t) { return t.height(); });
}

}  // namespace kelm::engine::lua
