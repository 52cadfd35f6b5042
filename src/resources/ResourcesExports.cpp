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
#include "resources/ResMgr.h"

namespace kelm::engine::lua {

// A cache entry crosses as its asset: nil for a remembered miss or a destroyed asset;
// Lua storing nil removes the key (map views erase on nil), storing an asset caches it.
template <class T>
struct LuaType<resources::ResMgr::CacheEntry<T>> {
    static constexpr bool kValue = true;
    static void Push(lua_State* L, const resources::ResMgr::CacheEntry<T>& e) { LuaType<Ref<T>>::Push(L, e.asset); }
    static resources::ResMgr::CacheEntry<T> Get(lua_State* L, int idx) {
        return resources::ResMgr::CacheEntry<T>::Of(LuaType<Ref<T>>::Get(L, idx).Get());
    }
    static int Score(lua_State* L, int idx) { return LuaType<Ref<T>>::Score(L, idx); }
};

}  // namespace kelm::engine::lua

namespace kelm::resources {

using namespace kelm::engine;
using engine::lua::LuaClass;
using engine::lua::LuaEnv;
using engine::lua::LuaMapView;

void RegisterResourcesExports(LuaEnv& env) {
    LuaClass<ResMgr>(env, "ResMgr")
        .Namespace("CodeCore")
        .StaticProperty("Instance", [] { return &ResMgr::Instance(); })
        .StaticField("BundlePath", &ResMgr::BundlePath)
        .StaticProperty("LoadedBundles", [] { return LuaMapView(ResMgr::LoadedBundles); })
        .StaticProperty("LoadedTemplates", [] { return LuaMapView(ResMgr::LoadedTemplates); })
        .StaticProperty("LoadedTexture2D", [] { return LuaMapView(ResMgr::LoadedTexture2D); })
        .StaticProperty("LoadedSingleSprites", [] { return LuaMapView(ResMgr::LoadedSingleSprites); })
        .StaticProperty("LoadedSpriteAtlas", [] { return LuaMapView(ResMgr::LoadedSpriteAtlas); })
        .StaticProperty("LoadedClip", [] { return LuaMapView(ResMgr::LoadedClip); })
        .StaticProperty("LoadedMaterials", [] { return LuaMapView(ResMgr::LoadedMaterials); })
        .StaticProperty("LoadedScriptObj", [] { return LuaMapView(ResMgr::LoadedScriptObj); })
        .StaticProperty("LoadedRenderTexture", [] { return LuaMapView(ResMgr::LoadedRenderTexture); })
        .StaticProperty("LoadedLightMap", [] { return LuaMapView(ResMgr::LoadedLightMap); })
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
        .Static("LoadSingleBundleSync", &ResMgr::LoadSingleBundleSync)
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
                    ResMgr::loadLuaZip(prefix, core::PathGuard::RequireInContentRoots(zip, "ResMgr.loadLuaZip"));
                })
        .Static("GetPbFile", &ResMgr::GetPbFile);
}

}  // namespace kelm::resources
