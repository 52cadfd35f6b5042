/*
 * Publishes ResMgr and the LoadRoutine handle to Lua scripts. Two LuaType specialisations first
 * settle how cache entries and downloaded images cross the border, so that scripts see plain
 * assets or nil instead of the wrappers. The caches are then exposed as views over the static
 * maps, which means script and host share one state. Plain calls are bound straight to ResMgr,
 * while resumable loaders are started through LoadRoutine::Start, and the script gets the handle
 * back to poll or to read its value. One call of RegisterResourcesExports binds all of it into the
 * given environment.
 */
#include "resources/ResourcesExports.h"

#include "core/PathGuard.h"
#include "engine/assets/AudioClip.h"
#include "engine/assets/DataAsset.h"
#include "engine/assets/Font.h"
#include "engine/assets/Material.h"
#include "engine/assets/NTexture.h"
#include "engine/assets/RenderTexture.h"
#include "engine/assets/Sprite.h"
#include "engine/assets/SpriteAtlas.h"
#include "engine/assets/TemplateAsset.h"
#include "engine/assets/Texture2D.h"
#include "engine/content/AssetBundle.h"
#include "engine/core/GameObject.h"
#include "engine/lua/LuaClass.h"
#include "engine/lua/LuaEnv.h"
#include "resources/LoadRoutine.h"
#include "resources/ResMgr.h"

namespace kelm::engine::lua {

// A cache entry crosses as its asset: nil for a remembered miss or a destroyed asset;
// Lua storing nil removes the key (map views erase on nil), storing an asset caches it.
template <class T>
struct LuaType<resources::ResMgr::CacheEntry<T>> {
    static constexpr bool kValue = true;
    // Delegates to the Ref<T> conversion, so an entry looks to a script exactly like any other
    // asset reference. The other fields of the entry, if it has them, do not cross.
    static void Push(lua_State* L, const resources::ResMgr::CacheEntry<T>& e) { LuaType<Ref<T>>::Push(L, e.asset); }
    // The Lua value is read as a Ref<T> first and its pointer is then wrapped by Of, so a script
    // cannot set the entry's own state directly.
    static resources::ResMgr::CacheEntry<T> Get(lua_State* L, int idx) {
        return resources::ResMgr::CacheEntry<T>::Of(LuaType<Ref<T>>::Get(L, idx).Get());
    }
    // Scored as a Ref<T>, so a value matches a cache entry exactly as well as it matches the asset
    // itself.
    static int Score(lua_State* L, int idx) { return LuaType<Ref<T>>::Score(L, idx); }
};

// A downloaded image crosses as its UI texture: nil while it downloads or after it
// failed; Lua storing a UI texture stores a finished download.
template <>
struct LuaType<resources::ResMgr::UrlTexture> {
    using UrlTexture = resources::ResMgr::UrlTexture;
    static constexpr bool kValue = true;
    // Both the state and the pointer are tested, because a Ready entry may still hold no texture.
    // Each branch pushes one value, which keeps the Lua stack balanced.
    static void Push(lua_State* L, const UrlTexture& t) {
        if (t.state == UrlTexture::State::Ready && t.texture)
            PushValue<std::shared_ptr<NTexture>>(L, t.texture);
        else
            lua_pushnil(L);
    }
    // A missing texture gives a default-constructed entry instead of a Ready one, so Ready is
    // never set here without a texture behind it.
    static UrlTexture Get(lua_State* L, int idx) {
        auto texture = GetValue<std::shared_ptr<NTexture>>(L, idx);
        return texture ? UrlTexture{UrlTexture::State::Ready, std::move(texture)} : UrlTexture{};
    }
    static int Score(lua_State* L, int idx) { return ScoreValue<std::shared_ptr<NTexture>>(L, idx); }
};

}  // namespace kelm::engine::lua

namespace kelm::resources {

using namespace kelm::engine;
using engine::lua::LuaClass;
using engine::lua::LuaEnv;
using engine::lua::LuaMapView;

namespace {

// A host map scripts edit in place, or replace whole by assigning a table.
#define KELM_MAP_PROPERTY(map) \
    [] { return LuaMapView(map); }, [](std::remove_cvref_t<decltype(map)> replacement) { map = std::move(replacement); }

// Starts a loader whose result is an asset. The asset function is not called here, since the
// routine has not filled its result yet; it is called inside the closure given to Start, which
// also owns the script's callback and so keeps both alive for as long as the closure lives.
std::shared_ptr<LoadRoutine> WithAsset(const char* what, engine::Routine body, std::function<engine::Object*()> asset,
                                       engine::lua::LuaRef callback) {
    return LoadRoutine::Start(what, std::move(body), [asset = std::move(asset), callback = std::move(callback)] {
        // Read once, so the callback and the handle get the same pointer, null when the load
        // produced nothing.
        engine::Object* value = asset();
        // A script that passed no callback arrives here as a default LuaRef, which is not a
        // function, and the call is skipped.
        if (callback.IsFunction()) callback.TryCall(value);
        return value;
    });
}

}  // namespace

// Several names are registered as lambdas instead of member pointers. A pointer carries no default
// arguments and cannot choose among overloads by argument count, so LoadBundleSync and
// UnloadBundle get one lambda for each count of arguments a script may pass.
void RegisterResourcesExports(LuaEnv& env) {
    // The properties have getters only, so scripts can watch a load but not alter it. The value is
    // resolved anew on each read instead of being remembered from the first one.
    LuaClass<LoadRoutine>(env, "LoadRoutine")
        .Property("isDone", [](LoadRoutine& r) { return r.isDone; })
        .Property("failed", [](LoadRoutine& r) { return r.failed; })
        .Property("value", [](LoadRoutine& r) { return r.value.Get(); });
    // The map properties hand out views, so an edit in a script changes the host cache at once,
    // and assigning a table moves a new map into its place. pbFile differs: its getter returns a
    // copy, so a script must assign the bytes back for a change to take effect. WriteDocFile turns
    // an absent buffer into a null pointer, which makes nil reach the "no content" exception
    // instead of writing an empty file.
    LuaClass<ResMgr>(env, "ResMgr")
        .Namespace("CodeCore")
        .StaticProperty("Instance", [] { return &ResMgr::Instance(); })
        .StaticField("BundlePath", &ResMgr::BundlePath)
        .StaticProperty("LoadedBundles", KELM_MAP_PROPERTY(ResMgr::LoadedBundles))
        .StaticProperty("LoadedTemplates", KELM_MAP_PROPERTY(ResMgr::LoadedTemplates))
        .StaticProperty("LoadedTexture2D", KELM_MAP_PROPERTY(ResMgr::LoadedTexture2D))
        .StaticProperty("LoadedSingleSprites", KELM_MAP_PROPERTY(ResMgr::LoadedSingleSprites))
        .StaticProperty("LoadedSpriteAtlas", KELM_MAP_PROPERTY(ResMgr::LoadedSpriteAtlas))
        .StaticProperty("LoadedClip", KELM_MAP_PROPERTY(ResMgr::LoadedClip))
        .StaticProperty("LoadedMaterials", KELM_MAP_PROPERTY(ResMgr::LoadedMaterials))
        .StaticProperty("LoadedScriptObj", KELM_MAP_PROPERTY(ResMgr::LoadedScriptObj))
        .StaticProperty("LoadedRenderTexture", KELM_MAP_PROPERTY(ResMgr::LoadedRenderTexture))
        .StaticProperty("LoadedLightMap", KELM_MAP_PROPERTY(ResMgr::LoadedLightMap))
        .StaticProperty("urlTextureList", KELM_MAP_PROPERTY(ResMgr::urlTextureList))
        .StaticProperty(
            "pbFile", [] { return ResMgr::pbFile; }, [](std::optional<Bytes> b) { ResMgr::pbFile = std::move(b); })
        // content store and build facts
        .Static("GetBundleName", &ResMgr::GetBundleName)
        .Static("GetResPath", &ResMgr::GetResPath)
        .Static("BundleOffset", &ResMgr::BundleOffset)
        .Static("LoadBundleBytes", &ResMgr::LoadBundleBytes)
        .Static("ReadFile", &ResMgr::ReadFile)
        .Static("ExistsBundle", &ResMgr::ExistsBundle)
        .Static("ExistDynaBundle", &ResMgr::ExistDynaBundle)
        .Static("ReadDocFile", &ResMgr::ReadDocFile)
        .Static("LoadInAppFileBytes", &ResMgr::LoadInAppFileBytes)
        .Static("WriteDocFile",
                [](const std::string& p, std::optional<Bytes> b) { ResMgr::WriteDocFile(p, b ? &*b : nullptr); })
        .Static("DeleteDocDir", &ResMgr::DeleteDocDir)
        .Static("MoveDocFile", &ResMgr::MoveDocFile)
        .Static("CopyDocFile", &ResMgr::CopyDocFile)
        .Static("CopyFileToDoc", &ResMgr::CopyFileToDoc)
        .Static("CopyFile", &ResMgr::CopyFile)
        .Static("GetDocPath", &ResMgr::GetDocPath)
        .Static("GetBuildPlatformName", &ResMgr::GetBuildPlatformName)
        .Static("GetBuildStage", &ResMgr::GetBuildStage)
        .Static("IsFormal", &ResMgr::IsFormal)
        .Static("IsReadDirect", &ResMgr::IsReadDirect)
        .Static("KelmSdkType", &ResMgr::KelmSdkType)
        .Static("IsCn", &ResMgr::IsCn)
        .Static("HasGMLogin", &ResMgr::HasGMLogin)
        .Static("testFormal", &ResMgr::testFormal)
        .Static("DynaResInApp", &ResMgr::DynaResInApp)
        // bundles
        .Method("Init", &ResMgr::Init)
        .Static("Clear", &ResMgr::Clear)
        .Method("preloadManifest", &ResMgr::preloadManifest)
        .Static("LoadSingleBundleSync", &ResMgr::LoadSingleBundleSync)
        .Static("LoadSingleBundleAsync", &ResMgr::LoadSingleBundleAsync)
        .Static("LoadBundleAsync",
                [](const std::string& name, const std::string& refBy, bool byBundle) {
                    // This loader gives a routine without an asset, so the two-argument form of
                    // Start is enough. The text is a label naming the call, as in the other
                    // loaders below.
                    return LoadRoutine::Start("ResMgr.LoadBundleAsync", ResMgr::LoadBundleAsync(name, refBy, byBundle));
                })
        .Static("LoadBundleSync", [](const std::string& n) { return ResMgr::LoadBundleSync(n); })
        .Static("LoadBundleSync", [](const std::string& n, const std::string& refBy,
                                     bool byBundle) { return ResMgr::LoadBundleSync(n, refBy, byBundle); })
        .Static("GetDepBundles", &ResMgr::GetDepBundles)
        .Static("UnloadBundle", [](const std::string& n) { ResMgr::UnloadBundle(n); })
        .Static("UnloadBundle", [](const std::string& n, bool unloadObj) { ResMgr::UnloadBundle(n, unloadObj); })
        .Static("UnloadAsset", &ResMgr::UnloadAsset)
        .Static("CheckExpiredBundle", &ResMgr::CheckExpiredBundle)
        .Static("PrintBundleRef", &ResMgr::PrintBundleRef)
        .Static("DisposeAll", &ResMgr::DisposeAll)
        // loaders
        .Method("LoadTemplateSync", &ResMgr::LoadTemplateSync)
        // resumable loaders, run on the routine host; each gives a LoadRoutine
        .Method("LoadTemplate",
                [](ResMgr& m, const std::string& name, std::function<void(TemplateAsset*)> callback) {
                    // LoadTemplate takes the callback itself, so it does not go through WithAsset;
                    // calling it a second time from the binding would report the template twice.
                    return LoadRoutine::Start("ResMgr.LoadTemplate", m.LoadTemplate(name, std::move(callback)));
                })
        .Method("LoadMaterial",
                [](ResMgr& m, const std::string& name, std::optional<engine::lua::LuaRef> callback) {
                    // The binding returns before the load ends, so the result cannot be a local.
                    // The routine writes into this shared holder and the getter below reads from
                    // it; whichever lives longer keeps it alive.
                    auto result = std::make_shared<ResMgr::RoutineValue<Material>>();
                    // The callback is optional for scripts, and value_or supplies the empty
                    // reference that WithAsset knows to skip.
                    return WithAsset(
                        "ResMgr.LoadMaterial", m.LoadMaterial(name, result), [result] { return result->value.Get(); },
                        callback.value_or(engine::lua::LuaRef()));
                })
        .Method("LoadSpriteAtlas",
                [](ResMgr& m, const std::string& name, std::optional<engine::lua::LuaRef> callback) {
                    auto result = std::make_shared<ResMgr::RoutineValue<SpriteAtlas>>();
                    // Same arrangement as LoadMaterial: the holder goes to the loader to be filled
                    // and into the getter to be read afterwards.
                    return WithAsset(
                        "ResMgr.LoadSpriteAtlas", m.LoadSpriteAtlas(name, result),
                        [result] { return result->value.Get(); }, callback.value_or(engine::lua::LuaRef()));
                })
        .Method("LoadSceneBundle",
                [](ResMgr& m, const std::string& path, std::function<void(bool)> callback) {
                    // The loader reports success or failure to the callback as a bool; no asset is
                    // attached to the handle.
                    return LoadRoutine::Start("ResMgr.LoadSceneBundle", m.LoadSceneBundle(path, std::move(callback)));
                })
        .Method("DownloadImage",
                [](ResMgr& m, const std::string& userId, const std::string& url) {
                    // Takes no callback, so a script follows the handle's isDone and failed
                    // instead.
                    return LoadRoutine::Start("ResMgr.DownloadImage", m.DownloadImage(userId, url));
                })
        .Static("GetTexture2DFromBytes", [](const Bytes& bytes) { return ResMgr::GetTexture2DFromBytes(bytes); })
        .Static("LoadSpriteAtlasSync", &ResMgr::LoadSpriteAtlasSync)
        .Static("LoadClipSync", &ResMgr::LoadClipSync)
        .Method("LoadLightMapSync", &ResMgr::LoadLightMapSync)
        .Static("LoadScriptObj", &ResMgr::LoadScriptObj)
        .Static("LoadRenderTextureSync", &ResMgr::LoadRenderTextureSync)
        .Method("LoadMaterialSync", &ResMgr::LoadMaterialSync)
        .Static("LoadTextureSync", &ResMgr::LoadTextureSync)
        .Static("LoadSpriteSync", &ResMgr::LoadSpriteSync)
        .Static("LoadFontSync", &ResMgr::LoadFontSync)
        .Static("LoadTextAsset", &ResMgr::LoadTextAsset)
        .Static("LoadTextBytes", &ResMgr::LoadTextBytes)
        .Static("LoadGameData", &ResMgr::LoadGameData)
        .Method("GetSprite", &ResMgr::GetSprite)
        .Method("OnAtlasRequested",
                [](ResMgr& m, const std::string& name, std::function<void(SpriteAtlas*)> callback) {
                    m.OnAtlasRequested(name, callback);
                })
        .Static("UiLoadSprite", &ResMgr::UiLoadSprite)
        .Method("GetTemplate", &ResMgr::GetTemplate)
        .Static("RemoveTemplateCache", &ResMgr::RemoveTemplateCache)
        .Static("RemoveTextureCache", &ResMgr::RemoveTextureCache)
        .Method("GetImage", &ResMgr::GetImage)
        .Static("LoadSkeletalAnimationSync", &ResMgr::LoadSkeletalAnimationSync)
        // Lua sources and the network archive
        .Static("GetLuaFile", &ResMgr::GetLuaFile)
        .Method("UpdateNet", &ResMgr::UpdateNet)
        .Static("doPreloadLua", &ResMgr::doPreloadLua)
        .Static("loadLuaZip",
                [](const std::string& prefix, const std::string& zip) {
                    // The archive path comes from a script, so it has to pass the content-root
                    // check first. The path that check returns is the one loaded, not the raw
                    // argument, and the label tells which call was refused.
                    ResMgr::loadLuaZip(prefix, core::PathGuard::RequireInContentRoots(zip, "ResMgr.loadLuaZip"));
                })
        .Static("GetPbFile", &ResMgr::GetPbFile);
}

}  // namespace kelm::resources
