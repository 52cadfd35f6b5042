#pragma once
// The resource manager: content store and bundle naming (ResMgrStore.cpp), bundle
// loading with reference counting (ResMgrBundles.cpp). State is static; the instance
// members are reached through ResMgr::Instance().
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/content/AssetBundle.h"
#include "engine/core/Routine.h"
#include "engine/io/ByteStream.h"
#include "engine/object/Ref.h"

namespace kelm::engine {
class AudioClip;
class DataAsset;
class Font;
class GameObject;
class Material;
class NTexture;
class RenderTexture;
class Sprite;
class SpriteAtlas;
class TemplateAsset;
class Texture2D;
}  // namespace kelm::engine

namespace kelm::resources {

using engine::Bytes;

class ResMgr {
public:
    static ResMgr& Instance();

    // ---- content store, naming and build facts -------------------------------------
    static std::string BundlePath;  // "Assets/BundleResources/"

    static std::string GetBundleName(const std::string& path);
    static std::string GetResPath(const std::string& bundleName);
    static int BundleOffset(const std::string& bundleName);
    static std::optional<Bytes> LoadBundleBytes(const std::string& path);
    static std::optional<Bytes> ReadFile(const std::string& path);
    static bool ExistsBundle(const std::string& path);
    static bool ExistDynaBundle(const std::string& path);
    static std::optional<Bytes> ReadDocFile(const std::string& path);
    static std::optional<Bytes> LoadInAppFileBytes(const std::string& path);
    static void WriteDocFile(const std::string& path, const Bytes* content);
    static void DeleteDocDir(const std::string& path);
    static void MoveDocFile(const std::string& relPath, const std::string& toPath);
    static void CopyDocFile(const std::string& relPath, const std::string& toPath);
    static void CopyFileToDoc(const std::string& relPath, const std::string& toPath);
    static void CopyFile(const std::string& relPath);
    static std::string GetDocPath();
    static std::string GetBuildPlatformName();
    static void SetBuildPlatformName(std::string name);  // host setting, "Android" by default
    static std::string GetBuildStage();
    static bool IsFormal();
    static bool IsReadDirect();
    static int KelmSdkType() { return 2; }
    static bool IsCn() { return false; }
    static bool HasGMLogin() { return false; }
    static bool testFormal() { return false; }
    static bool DynaResInApp() { return false; }

    // Asset name of an asset path: the file name without extension, lower-cased.
    static std::string pathToAbName(const std::string& path);
    // Digest of a bundle-name rule's text: MD5 of the lower-cased text, 32 hex digits.
    static std::string transBundleName(const std::string& bundleName);

    // ---- bundle loading and reference counting -------------------------------------
    static std::map<std::string, engine::Ref<engine::AssetBundle>> LoadedBundles;

    void Init();
    static void Clear();
    void preloadManifest();
    static engine::AssetBundle* LoadSingleBundleSync(const std::string& bundleName);
    static std::shared_ptr<engine::AssetBundleCreateRequest> LoadSingleBundleAsync(const std::string& bundleName);
    static engine::AssetBundle* LoadBundleSync(const std::string& bundleName, const std::string& refBy,
                                               bool refByBundle);
    static engine::AssetBundle* LoadBundleSync(const std::string& bundleName);
    static engine::Routine LoadBundleAsync(std::string bundleName, std::string refBy, bool refByBundle);
    static std::vector<std::string> GetDepBundles(const std::string& bundleName);
    static void UnloadBundle(const std::string& bundleName, bool unloadObj);
    static void UnloadBundle(const std::string& bundleName);
    static void UnloadAsset(const std::string& AssetName);
    static void CheckExpiredBundle(bool immediately);
    static void PrintBundleRef();
    static void DisposeAll(bool allAssets);

    static engine::AssetBundle* mainAssetBundle();
    static const engine::AssetBundleManifest* assetBundleManifest();

    // ---- asset loaders and caches (ResMgrLoaders.cpp, ResMgrImages.cpp) -------------
    // A cache entry holds the asset, or remembers a miss (the bundle opened but lacked
    // the asset). An entry whose asset has been destroyed since (its bundle unloaded with
    // its objects) is neither: lookups pass over it and the loader loads again.
    template <typename T>
    struct CacheEntry {
        engine::Ref<T> asset;
        bool miss = false;

        static CacheEntry Of(T* a) {
            CacheEntry e;
            e.asset = engine::Ref<T>(a);
            e.miss = a == nullptr;
            return e;
        }
        // A remembered miss or a live asset: the entry answers a lookup.
        bool Answers() const { return miss || asset.IsAlive(); }
        T* Get() const { return asset.Get(); }
    };
    template <typename T>
    using AssetCache = std::map<std::string, CacheEntry<T>>;

    static AssetCache<engine::TemplateAsset> LoadedTemplates;  // template path, case kept
    static AssetCache<engine::Texture2D> LoadedTexture2D;      // texture path, lower-cased
    static AssetCache<engine::Sprite> LoadedSingleSprites;     // sprite path, case kept
    static AssetCache<engine::SpriteAtlas> LoadedSpriteAtlas;  // atlas path, case kept
    // (atlas path, sprite name)
    static std::map<std::pair<std::string, std::string>, CacheEntry<engine::Sprite>> LoadedSpriteFromAtlasCache;
    static AssetCache<engine::AudioClip> LoadedClip;
    static AssetCache<engine::Material> LoadedMaterials;
    static AssetCache<engine::DataAsset> LoadedScriptObj;
    static AssetCache<engine::RenderTexture> LoadedRenderTexture;
    static AssetCache<engine::Texture2D> LoadedLightMap;

    // Downloaded images by user id. Pending while the download runs; Failed keeps no
    // texture (GetImage answers with the empty placeholder) and the next DownloadImage
    // of that id tries again.
    struct UrlTexture {
        enum class State { Pending, Ready, Failed };
        State state = State::Pending;
        std::shared_ptr<engine::NTexture> texture;  // owns its Texture2D; set when Ready
    };
    static std::map<std::string, UrlTexture> urlTextureList;  // not touched by Clear

    // A resumable loader's value: set when the routine has its asset, done when it ends.
    // Neither is set when the routine fails or is stopped.
    template <typename T>
    struct RoutineValue {
        engine::Ref<T> value;
        bool done = false;
    };

    static constexpr const char* kSceneExtension = ".scene";
    static constexpr const char* kSkeletonShader = "Tovarek/New/FX_Combine";

    // Empties every asset cache but urlTextureList; Clear() calls it.
    static void ClearAssetCaches();
    // Adds OnAtlasRequested to the engine's atlas-request handlers (once more per call);
    // Init() calls it.
    static void RegisterAtlasHandler();

    // The asset of type T under asset(resName) in the bundle of resName, loaded with its
    // asset user; null (with an error log) when the bundle does not open. fileType is
    // not used. Instantiated for every asset class of engine/assets and TextAsset.
    template <typename T>
    static T* GetAssetSync(const std::string& resName, const std::string& fileType);

    // Cached loaders. All but LoadMaterialSync catch errors: null, one warning, nothing cached.
    engine::TemplateAsset* LoadTemplateSync(const std::string& templateName);
    static engine::SpriteAtlas* LoadSpriteAtlasSync(const std::string& atlasName);
    static engine::AudioClip* LoadClipSync(const std::string& clipName);
    engine::Texture2D* LoadLightMapSync(const std::string& lightMapName, const std::string& suffix);
    static engine::DataAsset* LoadScriptObj(const std::string& name);
    static engine::RenderTexture* LoadRenderTextureSync(const std::string& RenderTextureName);
    // Throws when the bundle does not open.
    engine::Material* LoadMaterialSync(const std::string& materialName);
    static engine::Texture2D* LoadTextureSync(const std::string& TextureName);
    static engine::Sprite* LoadSpriteSync(const std::string& spriteName);

    // Uncached loaders.
    static engine::Font* LoadFontSync(const std::string& fontName);
    static engine::TextAsset* LoadTextAsset(const std::string& TextName);
    static Bytes LoadTextBytes(const std::string& name);
    static Bytes LoadGameData(const std::string& path);

    // Sprites from atlases.
    engine::Sprite* GetSprite(const std::string& atlasName, const std::string& spriteName);
    void OnAtlasRequested(const std::string& atlasName, const std::function<void(engine::SpriteAtlas*)>& callback);
    static engine::Texture2D* UiLoadSprite(const std::string& TextureName);

    // Resumable loaders, run by the caller (component->StartRoutine or co_await). A routine
    // whose bundle did not open fails with an error (the routine runner logs it) and
    // neither calls back nor sets its value.
    engine::Routine LoadTemplate(std::string templateName, std::function<void(engine::TemplateAsset*)> callback);
    engine::Routine LoadMaterial(std::string materialName,
                                 std::shared_ptr<RoutineValue<engine::Material>> result = nullptr);
    engine::Routine LoadSpriteAtlas(std::string atlasName,
                                    std::shared_ptr<RoutineValue<engine::SpriteAtlas>> result = nullptr);
    engine::Routine LoadSceneBundle(std::string scenePath, std::function<void(bool)> callback);

    // Cache access and removal. GetTemplate throws for a name not in the cache.
    engine::TemplateAsset* GetTemplate(const std::string& templateName);
    static void RemoveTemplateCache(const std::string& templateName);
    static void RemoveTextureCache(const std::string& TextureName);

    // Images. GetTexture2DFromBytes: the decoded image, null when it does not decode.
    static std::unique_ptr<engine::Texture2D> GetTexture2DFromBytes(const Bytes& imgBytes);
    engine::Routine DownloadImage(std::string userId, std::string url);
    // Throws for an unknown key or a download still running; a failed one gives
    // NTexture::Empty().
    engine::NTexture* GetImage(const std::string& key);

    // Sets the skeletal-animation data of go's SkeletonAnimation and gives its atlas
    // material the effect shader; each failed step logs and stops.
    static void LoadSkeletalAnimationSync(engine::GameObject* go, const std::string& path);

    // ---- Lua sources and the network archive (ResMgrLua.cpp) ----------------------
    // Name of the binding's own utility module; it has no text asset.
    static constexpr const char* kLuaUtilModule = "luabind.util";
    // The schema entry's name once the caller's prefix is in front of it.
    static constexpr const char* kPbEntryName = "Lua/gen/net/protocol.pb";
    // Where UpdateNet stores the archive, relative to the persistent folder.
    static constexpr const char* kLuaNetArchive = "Lua/clientNet.zip";
    // Largest entry loadLuaZip reads; a larger stated size fails before any allocation.
    static constexpr size_t kMaxLuaZipEntry = size_t{64} << 20;

    // The protocol schema of the last archive read; null until one is. DisposeAll keeps it.
    static std::optional<Bytes> pbFile;

    // Source of a Lua module: the bytes of "LDt/" + luaPath + ".txt", empty when it
    // cannot be loaded and for the utility module (without touching any bundle).
    static Bytes GetLuaFile(const std::string& luaPath);
    // Base64-decodes content and replaces kLuaNetArchive atomically. Invalid Base64
    // throws (core::UtilError) and writes nothing.
    void UpdateNet(const std::string& content);
    // loadLuaZip of the persistent "Lua/" + relPath, else of the app package's copy
    // (never readable on Android: the warning only); neither: nothing. A relPath that
    // leaves its folder throws core::PathError.
    static void doPreloadLua(const std::string& prefix, const std::string& relPath);
    // Reads the stripped archive entry by entry; the entry named kPbEntryName after
    // prefix becomes pbFile (a later one wins). Any failure logs the warning
    // "load zip fail: <prefix> <zipFullPath>" and leaves pbFile as the entries before
    // the failing one set it.
    static void loadLuaZip(const std::string& prefix, const std::string& zipFullPath);
    static std::optional<Bytes> GetPbFile();

private:
    ResMgr() = default;
};

}  // namespace kelm::resources
