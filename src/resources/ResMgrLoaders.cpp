// ResMgr: asset loaders by kind, their caches, the atlas-request handler and the
// skeletal-animation setter. Images by URL or from bytes are in ResMgrImages.cpp.
//
// Every cache miss goes through LoadBundleSync / LoadBundleAsync with the asset name as
// the bundle's user. A cache entry remembers a miss apart from its asset, so a miss and
// an asset destroyed since (its bundle unloaded with its objects) are never confused:
// the first answers null, the second is loaded again.
#include <exception>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "engine/assets/AudioClip.h"
#include "engine/assets/DataAsset.h"
#include "engine/assets/Font.h"
#include "engine/assets/Material.h"
#include "engine/assets/RenderTexture.h"
#include "engine/assets/SceneAsset.h"
#include "engine/assets/Shader.h"
#include "engine/assets/SkeletonAnimation.h"
#include "engine/assets/SkeletonData.h"
#include "engine/assets/Sprite.h"
#include "engine/assets/SpriteAtlas.h"
#include "engine/assets/SpriteAtlasManager.h"
#include "engine/assets/TemplateAsset.h"
#include "engine/assets/Texture2D.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "resources/ResMgr.h"

namespace kelm::resources {

using engine::AssetBundle;
using engine::AssetKind;
using engine::AudioClip;
using engine::DataAsset;
using engine::Font;
using engine::GameObject;
using engine::Log;
using engine::Material;
using engine::NextFrame;
using engine::Ref;
using engine::RenderTexture;
using engine::Routine;
using engine::SceneAsset;
using engine::Shader;
using engine::SkeletonAnimation;
using engine::SkeletonData;
using engine::Sprite;
using engine::SpriteAtlas;
using engine::SpriteAtlasManager;
using engine::TemplateAsset;
using engine::TextAsset;
using engine::Texture2D;

ResMgr::AssetCache<TemplateAsset> ResMgr::LoadedTemplates;
ResMgr::AssetCache<Texture2D> ResMgr::LoadedTexture2D;
ResMgr::AssetCache<Sprite> ResMgr::LoadedSingleSprites;
ResMgr::AssetCache<SpriteAtlas> ResMgr::LoadedSpriteAtlas;
std::map<std::pair<std::string, std::string>, ResMgr::CacheEntry<Sprite>> ResMgr::LoadedSpriteFromAtlasCache;
ResMgr::AssetCache<AudioClip> ResMgr::LoadedClip;
ResMgr::AssetCache<Material> ResMgr::LoadedMaterials;
ResMgr::AssetCache<DataAsset> ResMgr::LoadedScriptObj;
ResMgr::AssetCache<RenderTexture> ResMgr::LoadedRenderTexture;
ResMgr::AssetCache<Texture2D> ResMgr::LoadedLightMap;

namespace {

// Asset paths are ASCII in practice; other bytes have no case to fold.
std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// The entry kind of each asset class; templates carry ".template" in their asset name.
template <typename T>
struct KindOf;
#define KELM_ASSET_KIND(Type, Kind, Suffix)                \
    template <>                                            \
    struct KindOf<Type> {                                  \
        static constexpr AssetKind kind = AssetKind::Kind; \
        static constexpr const char* suffix = Suffix;      \
    };
KELM_ASSET_KIND(TextAsset, Text, "")
KELM_ASSET_KIND(Texture2D, Texture, "")
KELM_ASSET_KIND(Sprite, Sprite, "")
KELM_ASSET_KIND(SpriteAtlas, Atlas, "")
KELM_ASSET_KIND(Font, Font, "")
KELM_ASSET_KIND(AudioClip, Clip, "")
KELM_ASSET_KIND(Material, Material, "")
KELM_ASSET_KIND(DataAsset, Data, "")
KELM_ASSET_KIND(RenderTexture, RenderTexture, "")
KELM_ASSET_KIND(SkeletonData, Skeleton, "")
KELM_ASSET_KIND(TemplateAsset, Template, ".template")
KELM_ASSET_KIND(SceneAsset, Scene, "")
#undef KELM_ASSET_KIND

// An asset path's bundle and entry.
struct Target {
    std::string bundle;  // bundle(path)
    std::string asset;   // asset(path)

    explicit Target(const std::string& path) : bundle(ResMgr::GetBundleName(path)), asset(ResMgr::pathToAbName(path)) {}

    // Loads the bundle with the asset as its user; null when it does not open.
    AssetBundle* Open() const { return ResMgr::LoadBundleSync(bundle, asset, false); }
};

// The bundle opened as the user of path, or an error naming both.
AssetBundle& OpenOrThrow(const Target& target, const std::string& path) {
    AssetBundle* bundle = target.Open();
    if (!bundle) throw std::runtime_error("bundle " + target.bundle + " of " + path + " is not open");
    return *bundle;
}

// What a routine finds in LoadedBundles after waiting for the bundle.
AssetBundle& OpenedBundle(const std::string& bundleName, std::string_view routine, const std::string& path) {
    auto it = ResMgr::LoadedBundles.find(bundleName);
    if (it == ResMgr::LoadedBundles.end() || !it->second)
        throw std::runtime_error(engine::Format("{0}: bundle {1} of {2} is not open", routine, bundleName, path));
    return *it->second;
}

bool IsOpen(const std::string& bundleName) {
    auto it = ResMgr::LoadedBundles.find(bundleName);
    return it != ResMgr::LoadedBundles.end() && it->second;
}

// The engine leaves a missing entry to its caller to report; a cached miss says it once.
template <typename T>
T* Take(AssetBundle& bundle, const Target& target, const std::string& path) {
    const std::string entryName = target.asset + KindOf<T>::suffix;
    T* asset = bundle.LoadAsset<T>(KindOf<T>::kind, entryName);
    if (!asset)
        Log::WarningF("bundle {0} has no {1} {2} (asset path {3})", bundle.name(),
                      engine::AssetKindName(KindOf<T>::kind), entryName, path);
    return asset;
}

// The entry that answers a lookup of key, or null (absent, or its asset destroyed).
template <typename Map, typename Key>
auto* Answering(Map& cache, const Key& key) {
    auto it = cache.find(key);
    return (it != cache.end() && it->second.Answers()) ? &it->second : nullptr;
}

// Stores the result unless a load that ran at the same time filled the key first (an
// entry whose asset is gone counts as empty); returns what the cache then holds.
template <typename Map, typename T>
T* StoreFirst(Map& cache, const std::string& key, T* asset) {
    auto [it, inserted] = cache.try_emplace(key, ResMgr::CacheEntry<T>::Of(asset));
    if (!inserted && !it->second.Answers()) it->second = ResMgr::CacheEntry<T>::Of(asset);
    return it->second.Get();
}

void LoadFailed(std::string_view warning, const std::exception& e) {
    Log::Warning(warning);
    // The one warning is the loader's; the cause goes with it at info level.
    Log::Info(std::string("  cause: ") + e.what());
}

// The shared steps of the catching cached loaders: a live or missing entry answers;
// otherwise load the bundle, take the asset, remember it (also a miss). Errors give
// null with the warning and leave the cache alone.
template <typename T>
T* LoadCached(ResMgr::AssetCache<T>& cache, const std::string& path, std::string_view failText) {
    if (auto* hit = Answering(cache, path)) return hit->Get();
    try {
        const Target target(path);
        T* asset = Take<T>(OpenOrThrow(target, path), target, path);
        cache[path] = ResMgr::CacheEntry<T>::Of(asset);
        return asset;
    } catch (const std::exception& e) {
        LoadFailed(std::string(failText) + path, e);
        return nullptr;
    }
}

// GetAssetSync with word of whether the bundle opened.
template <typename T>
T* FetchTyped(const std::string& resName, bool* opened) {
    const Target target(resName);
    AssetBundle* bundle = target.Open();
    if (opened) *opened = bundle != nullptr;
    if (!bundle) {
        Log::ErrorF("GetAssetSync bundle is null. \n bundleName: {0} \n name: {1}", target.bundle, resName);
        return nullptr;
    }
    return Take<T>(*bundle, target, resName);
}

}  // namespace

// ---- caches -----------------------------------------------------------------------------

void ResMgr::ClearAssetCaches() {
    LoadedTemplates = {};
    LoadedTexture2D = {};
    LoadedSingleSprites = {};
    LoadedSpriteAtlas = {};
    LoadedSpriteFromAtlasCache = {};
    LoadedClip = {};
    LoadedMaterials = {};
    LoadedScriptObj = {};
    LoadedRenderTexture = {};
    LoadedLightMap = {};
}

template <typename T>
T* ResMgr::GetAssetSync(const std::string& resName, const std::string& /*fileType*/) {
    return FetchTyped<T>(resName, nullptr);
}

template TextAsset* ResMgr::GetAssetSync<TextAsset>(const std::string&, const std::string&);
template Texture2D* ResMgr::GetAssetSync<Texture2D>(const std::string&, const std::string&);
template Sprite* ResMgr::GetAssetSync<Sprite>(const std::string&, const std::string&);
template SpriteAtlas* ResMgr::GetAssetSync<SpriteAtlas>(const std::string&, const std::string&);
template Font* ResMgr::GetAssetSync<Font>(const std::string&, const std::string&);
template AudioClip* ResMgr::GetAssetSync<AudioClip>(const std::string&, const std::string&);
template Material* ResMgr::GetAssetSync<Material>(const std::string&, const std::string&);
template DataAsset* ResMgr::GetAssetSync<DataAsset>(const std::string&, const std::string&);
template RenderTexture* ResMgr::GetAssetSync<RenderTexture>(const std::string&, const std::string&);
template SkeletonData* ResMgr::GetAssetSync<SkeletonData>(const std::string&, const std::string&);
template TemplateAsset* ResMgr::GetAssetSync<TemplateAsset>(const std::string&, const std::string&);
template SceneAsset* ResMgr::GetAssetSync<SceneAsset>(const std::string&, const std::string&);

// ---- cached synchronous loaders ---------------------------------------------------------

TemplateAsset* ResMgr::LoadTemplateSync(const std::string& templateName) {
    return LoadCached(LoadedTemplates, templateName, "load template fail: ");
}

SpriteAtlas* ResMgr::LoadSpriteAtlasSync(const std::string& atlasName) {
    return LoadCached(LoadedSpriteAtlas, atlasName, "load atlas fail: ");
}

AudioClip* ResMgr::LoadClipSync(const std::string& clipName) {
    return LoadCached(LoadedClip, clipName, "load clip fail: ");
}

Texture2D* ResMgr::LoadLightMapSync(const std::string& lightMapName, const std::string& /*suffix*/) {
    return LoadCached(LoadedLightMap, lightMapName, "load lightmap fail: ");
}

DataAsset* ResMgr::LoadScriptObj(const std::string& name) {
    return LoadCached(LoadedScriptObj, name, "load data asset fail: ");
}

RenderTexture* ResMgr::LoadRenderTextureSync(const std::string& RenderTextureName) {
    return LoadCached(LoadedRenderTexture, RenderTextureName, "load render texture fail: ");
}

Material* ResMgr::LoadMaterialSync(const std::string& materialName) {
    if (auto* hit = Answering(LoadedMaterials, materialName)) return hit->Get();
    // Errors are the caller's here: nothing is caught.
    const Target target(materialName);
    AssetBundle* bundle = target.Open();
    if (!bundle) {
        const std::string text = "LoadMaterialSync: bundle " + target.bundle + " of " + materialName + " is not open";
        Log::Error(text);
        throw std::runtime_error(text);
    }
    Material* material = Take<Material>(*bundle, target, materialName);
    LoadedMaterials[materialName] = CacheEntry<Material>::Of(material);
    return material;
}

Texture2D* ResMgr::LoadTextureSync(const std::string& TextureName) {
    const std::string key = Lower(TextureName);
    if (auto* hit = Answering(LoadedTexture2D, key); hit && hit->Get()) return hit->Get();
    try {
        // A miss is not remembered: the texture is looked for again next time.
        Texture2D* texture = GetAssetSync<Texture2D>(key, ".png");
        if (texture) LoadedTexture2D[key] = CacheEntry<Texture2D>::Of(texture);
        return texture;
    } catch (const std::exception& e) {
        LoadFailed("load texture fail: " + key, e);
        return nullptr;
    }
}

Sprite* ResMgr::LoadSpriteSync(const std::string& spriteName) {
    if (auto* hit = Answering(LoadedSingleSprites, spriteName)) return hit->Get();
    try {
        bool opened = false;
        Sprite* sprite = FetchTyped<Sprite>(spriteName, &opened);
        // Departs from remembering every miss: one whose bundle did not open (not there
        // yet, or a download in flight) is tried again next time.
        if (opened) LoadedSingleSprites[spriteName] = CacheEntry<Sprite>::Of(sprite);
        return sprite;
    } catch (const std::exception& e) {
        LoadFailed("load Sprite fail: " + spriteName, e);
        return nullptr;
    }
}

// ---- uncached loaders -------------------------------------------------------------------

Font* ResMgr::LoadFontSync(const std::string& fontName) {
    try {
        const Target target(fontName);
        return Take<Font>(OpenOrThrow(target, fontName), target, fontName);
    } catch (const std::exception& e) {
        LoadFailed("load font fail: " + fontName, e);
        return nullptr;
    }
}

TextAsset* ResMgr::LoadTextAsset(const std::string& TextName) {
    try {
        const Target target(TextName);
        return Take<TextAsset>(OpenOrThrow(target, TextName), target, TextName);
    } catch (const std::exception& e) {
        LoadFailed("load Text fail: " + TextName, e);
        return nullptr;
    }
}

Bytes ResMgr::LoadTextBytes(const std::string& name) {
    const TextAsset* text = LoadTextAsset(name);
    return text ? text->bytes() : Bytes{};
}

Bytes ResMgr::LoadGameData(const std::string& path) { return LoadTextBytes("Data/" + path); }

// ---- sprites from atlases ---------------------------------------------------------------

Sprite* ResMgr::GetSprite(const std::string& atlasName, const std::string& spriteName) {
    // Keyed by the pair: joined with "_" the atlas "a_b" with sprite "c" and the atlas
    // "a" with sprite "b_c" would share one entry.
    auto key = std::make_pair(atlasName, spriteName);
    if (auto* hit = Answering(LoadedSpriteFromAtlasCache, key)) return hit->Get();
    try {
        SpriteAtlas* atlas = LoadSpriteAtlasSync(atlasName);
        if (!atlas) throw std::runtime_error("no atlas " + atlasName);
        Sprite* sprite = atlas->GetSprite(spriteName);
        if (!sprite) Log::WarningF("atlas {0} has no sprite {1}", atlasName, spriteName);
        LoadedSpriteFromAtlasCache[std::move(key)] = CacheEntry<Sprite>::Of(sprite);
        return sprite;
    } catch (const std::exception& e) {
        LoadFailed("load sprite fail: " + spriteName, e);
        return nullptr;
    }
}

void ResMgr::OnAtlasRequested(const std::string& atlasName, const std::function<void(SpriteAtlas*)>& callback) {
    try {
        const std::string path = (atlasName.starts_with("dy_") ? "DynamicRes/Atlas/" : "Atlas/") + atlasName;
        if (SpriteAtlas* atlas = LoadSpriteAtlasSync(path)) {
            if (callback) callback(atlas);
        }
    } catch (const std::exception& e) {
        LoadFailed("atlas request fail: " + atlasName, e);
    }
}

void ResMgr::RegisterAtlasHandler() {
    SpriteAtlasManager::AddAtlasRequested(
        [](const std::string& atlasName, const SpriteAtlasManager::AtlasCallback& callback) {
            Instance().OnAtlasRequested(atlasName, callback);
        });
}

Texture2D* ResMgr::UiLoadSprite(const std::string& /*TextureName*/) { return nullptr; }

// ---- resumable loaders ------------------------------------------------------------------

Routine ResMgr::LoadTemplate(std::string templateName, std::function<void(TemplateAsset*)> callback) {
    if (auto* hit = Answering(LoadedTemplates, templateName)) {
        const Ref<TemplateAsset> cached = hit->asset;
        co_await NextFrame{};
        if (callback) callback(cached.Get());
        co_return;
    }
    const Target target(templateName);
    // Through the loader also when the bundle is open (it then returns at once), so the
    // template is recorded as a user either way.
    co_await LoadBundleAsync(target.bundle, target.asset, false);
    TemplateAsset* loaded =
        Take<TemplateAsset>(OpenedBundle(target.bundle, "LoadTemplate", templateName), target, templateName);
    StoreFirst(LoadedTemplates, templateName, loaded);
    if (callback) callback(loaded);
}

Routine ResMgr::LoadMaterial(std::string materialName, std::shared_ptr<RoutineValue<Material>> result) {
    if (auto* hit = Answering(LoadedMaterials, materialName)) {
        if (result) result->value = hit->asset;
        co_await NextFrame{};
        if (result) result->done = true;
        co_return;
    }
    const Target target(materialName);
    co_await LoadBundleAsync(target.bundle, target.asset, false);
    AssetBundle& bundle = OpenedBundle(target.bundle, "LoadMaterial", materialName);
    // An entry of the material kind that is not a material counts as a miss.
    Material* material = Take<Material>(bundle, target, materialName);
    StoreFirst(LoadedMaterials, materialName, material);
    if (result) {
        result->value = Ref<Material>(material);
        result->done = true;
    }
}

Routine ResMgr::LoadSpriteAtlas(std::string atlasName, std::shared_ptr<RoutineValue<SpriteAtlas>> result) {
    if (auto* hit = Answering(LoadedSpriteAtlas, atlasName)) {
        if (result) {
            result->value = hit->asset;
            result->done = true;
        }
        co_return;
    }
    const Target target(atlasName);
    co_await LoadBundleAsync(target.bundle, target.asset, false);
    AssetBundle& bundle = OpenedBundle(target.bundle, "LoadSpriteAtlas", atlasName);
    SpriteAtlas* atlas = Take<SpriteAtlas>(bundle, target, atlasName);
    // Two routines for one atlas can both miss; the second keeps what the first stored
    // rather than failing on the filled key.
    SpriteAtlas* kept = StoreFirst(LoadedSpriteAtlas, atlasName, atlas);
    if (result) {
        result->value = Ref<SpriteAtlas>(kept);
        result->done = true;
    }
}

Routine ResMgr::LoadSceneBundle(std::string scenePath, std::function<void(bool)> callback) {
    const Target target(scenePath + kSceneExtension);
    // Also for an open bundle (the load then returns at once), so the scene is recorded
    // as a user either way.
    co_await LoadBundleAsync(target.bundle, target.asset, false);
    if (callback) callback(IsOpen(target.bundle));
}

// ---- cache access and removal -----------------------------------------------------------

TemplateAsset* ResMgr::GetTemplate(const std::string& templateName) {
    auto it = LoadedTemplates.find(templateName);
    if (it == LoadedTemplates.end()) {
        const std::string text = "GetTemplate: no cached template " + templateName;
        Log::Error(text);
        throw std::out_of_range(text);
    }
    return it->second.Get();
}

void ResMgr::RemoveTemplateCache(const std::string& templateName) {
    try {
        LoadedTemplates.erase(templateName);
        UnloadAsset(templateName);
    } catch (const std::exception& e) {
        LoadFailed("remove template fail: " + templateName, e);
    }
}

void ResMgr::RemoveTextureCache(const std::string& TextureName) {
    const std::string key = Lower(TextureName);
    try {
        LoadedTexture2D.erase(key);
        UnloadAsset(key);
    } catch (const std::exception& e) {
        LoadFailed("remove texture fail: " + key, e);
    }
}

// ---- skeletal animation -----------------------------------------------------------------

void ResMgr::LoadSkeletalAnimationSync(GameObject* go, const std::string& path) {
    constexpr std::string_view op = "LoadSkeletalAnimationSync";
    try {
        if (engine::IsNull(go)) {
            Log::ErrorF("{0}: the scene object is null", op);
            return;
        }
        auto* animation = go->GetComponent<SkeletonAnimation>();
        if (!animation) {
            Log::ErrorF("{0}: {1} has no SkeletonAnimation component", op, go->name());
            return;
        }
        const Target target(path);
        AssetBundle* bundle = target.Open();
        if (!bundle) {
            Log::ErrorF("{0}: bundle not found: {1}", op, target.bundle);
            return;
        }
        auto* data = bundle->LoadAsset<SkeletonData>(AssetKind::Skeleton, target.asset);
        if (!data) {
            Log::ErrorF("{0}: cannot load the skeletal-animation data asset {1}", op, path);
            return;
        }
        animation->skeletonDataAsset = Ref<SkeletonData>(data);
        animation->Initialize(true);

        Shader* shader = Shader::Find(kSkeletonShader);
        if (!shader) {
            Log::WarningF("{0}: shader not found: {1}", op, kSkeletonShader);
            return;
        }
        if (data->atlases().empty()) return;
        Material* source = data->atlases().front().material();
        if (!source) return;
        auto copy = std::make_unique<Material>(*source);
        copy->set_shader(shader);
        // The component owns the copy and frees the one it replaces, so setting the data
        // again does not leave the previous copy behind.
        animation->SetMaterialOverride(source, std::move(copy));
        Log::Info("Successfully set shader for " + go->name());
    } catch (const std::exception& e) {
        Log::ErrorF("{0}: {1} failed: {2}", op, path, e.what());
    }
}

}  // namespace kelm::resources
