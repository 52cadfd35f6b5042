#include "lua/LuaExports.h"

#include "boot/BuildStage.h"
#include "boot/CoreMain.h"
#include "boot/EntranceDefine.h"
#include "boot/EntranceHost.h"
#include "boot/EntranceUtil.h"
#include "boot/GameHost.h"
#include "boot/GameMain.h"
#include "core/CoreUtil.h"
#include "core/ObjectUtil.h"
#include "core/Util.h"
#include "engine/content/AssetBundle.h"
#include "engine/core/GameObject.h"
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
#include "engine/lua/LuaClass.h"
#include "engine/lua/LuaEnv.h"
#include "engine/physics/Collider.h"
#include "hotupdate/HotUpdateExports.h"
#include "lua/LuaAnimationEvent.h"
#include "lua/LuaBehaviour.h"
#include "lua/LuaEventRegistry.h"
#include "lua/LuaModule.h"
#include "net/NetExports.h"
#include "resources/ResMgr.h"
#include "ui/UiUtils.h"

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

namespace kelm::lua {

using namespace kelm::engine;
using engine::lua::LuaClass;
using engine::lua::LuaEnv;
using engine::lua::LuaMapView;
using engine::lua::LuaResults;

namespace {

void RegisterAssets(LuaEnv& env) {
    LuaClass<Asset, Object>(env, "Asset").Property("name", [](Asset& a) { return a.name(); });
    LuaClass<TextAsset, Asset>(env, "TextAsset")
        .Property("bytes", [](TextAsset& t) { return t.bytes(); })
        .Property("text", [](TextAsset& t) { return t.text(); });
    LuaClass<Texture2D, Asset>(env, "Texture2D")
        .Property("width", [](Texture2D& t) { return t.width(); })
        .Property("height", [](Texture2D& t) { return t.height(); })
        .Method("LoadImage", [](Texture2D& t, const Bytes& b) { return t.LoadImage(b); });
    LuaClass<Sprite, Asset>(env, "Sprite").Property("texture", [](Sprite& s) { return s.texture(); });
    LuaClass<SpriteAtlas, Asset>(env, "SpriteAtlas")
        .Method("GetSprite", [](SpriteAtlas& a, const std::string& n) { return a.GetSprite(n); })
        .Property("spriteCount", [](SpriteAtlas& a) { return a.spriteCount(); });
    LuaClass<AudioClip, Asset>(env, "AudioClip")
        .Property("length", [](AudioClip& c) { return c.length(); })
        .Property("channels", [](AudioClip& c) { return c.channels(); })
        .Property("frequency", [](AudioClip& c) { return c.frequency(); });
    LuaClass<Font, Asset>(env, "Font");
    LuaClass<Material, Asset>(env, "Material")
        .Method("SetFloat", [](Material& m, const std::string& n, float v) { m.SetFloat(n, v); })
        .Method("GetFloat", [](Material& m, const std::string& n) { return m.GetFloat(n); })
        .Method("HasProperty", [](Material& m, const std::string& n) { return m.HasProperty(n); })
        .Method("EnableKeyword", [](Material& m, const std::string& k) { m.EnableKeyword(k); })
        .Method("DisableKeyword", [](Material& m, const std::string& k) { m.DisableKeyword(k); });
    LuaClass<DataAsset, Asset>(env, "DataAsset").Property("className", [](DataAsset& d) { return d.className(); });
    LuaClass<RenderTexture, Asset>(env, "RenderTexture")
        .Property("width", [](RenderTexture& r) { return r.width(); })
        .Property("height", [](RenderTexture& r) { return r.height(); });
    LuaClass<TemplateAsset, Asset>(env, "TemplateAsset");
    LuaClass<NTexture>(env, "NTexture")
        .Property("width", [](NTexture& t) { return t.width(); })
        .Property("height", [](NTexture& t) { return t.height(); });
    LuaClass<AssetBundle, Object>(env, "AssetBundle")
        .Property("name", [](AssetBundle& b) { return b.name(); })
        .Method("Unload", [](AssetBundle& b, bool all) { b.Unload(all); })
        .Method("GetAllEntryNames", [](AssetBundle& b) { return b.GetAllEntryNames(); });
}

void RegisterBoot(LuaEnv& env) {
    using boot::EntranceUtil;
    LuaClass<EntranceUtil>(env, "EntranceUtil")
        .Namespace("Entrance")
        .StaticProperty("DocumentPath", [] { return EntranceUtil::DocumentPath(); })
        .Static("ReadDocFile", &EntranceUtil::ReadDocFile)
        .Static("LoadInAppFileBytes", &EntranceUtil::LoadInAppFileBytes)
        .Static("IsInAppFileExists", &EntranceUtil::IsInAppFileExists)
        .Static("ReadAllBytes", &EntranceUtil::ReadAllBytes)
        .Static("LoadAOTDLL", &EntranceUtil::LoadAOTDLL)
        .Static("LoadAssemblyData", &EntranceUtil::LoadAssemblyData);
    LuaClass<boot::EntranceDefine>(env, "EntranceDefine")
        .Namespace("Entrance")
        .StaticField("ReadInnerOnly", &boot::EntranceDefine::ReadInnerOnly)
        .Static("IsReadDirect", &boot::EntranceDefine::IsReadDirect);
    LuaClass<boot::BuildStage>(env, "BuildStage")
        .Namespace("CodeCore")
        .StaticProperty("stage", [] { return boot::BuildStage::stage(); },
                        [](const std::string& s) { boot::BuildStage::set_stage(s); });
    LuaClass<boot::EntranceHost, Behaviour>(env, "EntranceHost")
        .Namespace("Entrance")
        .StaticProperty("Ins", [] { return boot::EntranceHost::Ins; })
        .Method("Restart", &boot::EntranceHost::Restart);
    using boot::CoreMain;
    LuaClass<CoreMain>(env, "CoreMain")
        .Namespace("CodeCore")
        .Constructor<>()
        .Static("Init", &CoreMain::Init)
        .Static("gotoGame", &CoreMain::gotoGame)
        .Static("LoadHotAndEntry", &CoreMain::LoadHotAndEntry)
        .Static("setScreenMatch", &CoreMain::setScreenMatch)
        .Static("LoadGameAssembly", &CoreMain::LoadGameAssembly)
        .Static("Restart", &CoreMain::Restart)
        .Static("doRestart", &CoreMain::doRestart)
        .StaticProperty("Instance", [] { return CoreMain::Instance; },
                        [](boot::EntranceHost* host) { CoreMain::Instance = Ref<boot::EntranceHost>(host); })
        .StaticProperty("MainTime", [] { return boot::CoreMain::MainTime(); })
        .StaticField("SaveAccount", &boot::CoreMain::SaveAccount)
        .StaticField("NeedRestart", &boot::CoreMain::NeedRestart)
        .StaticField("AutoChooseServer", &boot::CoreMain::AutoChooseServer);
    LuaClass<boot::GameMain>(env, "GameMain").Constructor<>().Static("Init", &boot::GameMain::Init);
    LuaClass<boot::GameHost, Behaviour>(env, "GameHost")
        .Namespace("CoreKit")
        .StaticProperty("Instance", [] { return boot::GameHost::Instance; })
        .StaticField("mousePosition", &boot::GameHost::mousePosition);
    LuaClass<ui::UiUtils>(env, "UiUtils").Static("QuitGame", &ui::UiUtils::QuitGame);
}

void RegisterCore(LuaEnv& env) {
    using core::Util;
    LuaClass<Util>(env, "Util")
        .Namespace("CoreKit")
        .Constructor<>()
        .Static("Zip", [](const std::string& s) { return Util::Zip(s); })
        .Static("UnzipBytes", [](const Bytes& b) { return Util::UnzipBytes(b); })
        .Static("Unzip", [](const Bytes& b) { return Util::Unzip(b); })
        .Static("md5str", [](const std::string& s) { return Util::md5str(s); })
        .Static("md5bytes", [](std::optional<Bytes> b) { return b ? Util::md5bytes(*b) : std::string(); })
        .Static("md5file", &Util::md5file)
        .Static("ToBase64String", [](const Bytes& b) { return Util::ToBase64String(b); })
        .Static("FromBase64String", [](const std::string& s) { return Util::FromBase64String(s); })
        .Static("fileSize", &Util::fileSize)
        .Static("GetFileText", &Util::GetFileText)
        .Static("EnsureHaveDir", &Util::EnsureHaveDir)
        .Static("WriteFile", [](const std::string& p, const Bytes& b) { Util::WriteFile(p, b); })
        .Static("WriteTextFile", [](const std::string& p, const std::string& t) { Util::WriteTextFile(p, t); })
        .Static("DeleteDir", &Util::DeleteDir)
        .Static("DirectoryCopy", &Util::DirectoryCopy)
        .Static("IsIgnoreFile", &Util::IsIgnoreFile)
        .Static("PackZip", &Util::PackZip)
        .Static("ComputeHash", [](const Bytes& b) { return Util::ComputeHash(b); })
        .Static("NameBytes", [](const std::string& n) { return Util::NameBytes(n); })
        .Static("Escape", [](const Bytes& b) { return Util::Escape(b); })
        .Static("Strip", [](const Bytes& b) { return Util::Strip(b); })
        .Static("CallMethod", [](const std::string& path, const std::string& func, LuaResults args) {
            return Util::CallMethod(path, func, args);
        })
        // Conversions, random numbers, time and text
        .Static("Int", &Util::Int)
        .Static("Long", &Util::Long)
        .Static("Float", &Util::Float)
        .Static("Random", [](int min, int max) { return Util::Random(min, max); })
        .Static("Random", [](float min, float max) { return Util::Random(min, max); })
        .Static("Uid", [](const std::string& uid) { return Util::Uid(uid); })
        .Static("GetTime", &Util::GetTime)
        .Static("GetGBLength", [](const std::string& text) { return Util::GetGBLength(text); })
        // Scene hierarchy
        .Static("Child", [](GameObject* go, const std::string& path) { return Util::Child(go, path); })
        .Static("Child", [](Transform* t, const std::string& path) { return Util::Child(t, path); })
        .Static("Peer", [](GameObject* go, const std::string& path) { return Util::Peer(go, path); })
        .Static("Peer", [](Transform* t, const std::string& path) { return Util::Peer(t, path); })
        .Static("ClearChild", [](Transform* t) { Util::ClearChild(t); })
        // Stored player settings
        .Static("GetPlayerData", [](const std::string& key) { return Util::GetPlayerData(key); })
        .Static("SetPlayerData", [](const std::string& key, const std::string& value) { Util::SetPlayerData(key, value); })
        .Static("CleanPlayerData", &Util::CleanPlayerData)
        // Platform and device
        .Static("IsAndroid", &Util::IsAndroid)
        .Static("IsEditor", &Util::IsEditor)
        .Static("IsWin", &Util::IsWin)
        .Static("IsIos", &Util::IsIos)
        .Static("GetPlatformUrl", &Util::GetPlatformUrl)
        .Static("GetPlayformStr", &Util::GetPlayformStr)
        .Static("ModeInfo", &Util::ModeInfo)
        .Static("GetDevice", &Util::GetDevice)
        .Static("GetDeviceOS", &Util::GetDeviceOS)
        .Static("GetDeviceId", &Util::GetDeviceId)
        .Static("GetDeviceMemory", &Util::GetDeviceMemory)
        .Static("GetOperatingSystem", &Util::GetOperatingSystem)
        .Static("GetSystemInfoProcessorFrequency", &Util::GetSystemInfoProcessorFrequency)
        .Static("GetProcessorCount", &Util::GetProcessorCount)
        .Static("GetTotalReservedMemory", &Util::GetTotalReservedMemory)
        .Static("GetTotalAllocatedMemory", &Util::GetTotalAllocatedMemory)
        .Static("GetTotalUnusedReservedMemory", &Util::GetTotalUnusedReservedMemory)
        .Static("GCCollect", &Util::GCCollect)
        // Queries: Raycast answers (hit, record), the record nil on a miss.
        .Static("Raycast",
                [](const Vector3& origin, const Vector3& direction) {
                    RaycastHit hit;
                    const bool found = Util::Raycast(origin, direction, &hit);
                    return std::tuple(found, found ? std::optional(hit) : std::nullopt);
                })
        .Static("Raycast",
                [](const Vector3& origin, const Vector3& direction, float maxDistance) {
                    RaycastHit hit;
                    const bool found = Util::Raycast(origin, direction, &hit, maxDistance);
                    return std::tuple(found, found ? std::optional(hit) : std::nullopt);
                })
        .Static("GetClickObject", [](Camera* camera) { return Util::GetClickObject(camera); })
        .Static("lanFullToSimple", [](const std::string& name) { return Util::lanFullToSimple(name); });
    using core::CoreUtil;
    LuaClass<CoreUtil>(env, "CoreUtil")
        .Namespace("CodeCore")
        .Constructor<>()
        .StaticProperty("DocumentPath", [] { return CoreUtil::DocumentPath(); })
        .Static("WriteDocFile", [](const std::string& p, const Bytes& b) { CoreUtil::WriteDocFile(p, b); })
        .Static("WriteFile", [](const std::string& p, const Bytes& b) { CoreUtil::WriteFile(p, b); })
        .Static("EnsureHaveDir", [](const std::string& p) { CoreUtil::EnsureHaveDir(p); })
        .Static("DeleteDir", [](const std::string& p) { CoreUtil::DeleteDir(p); })
        .Static("UnzipBytes", [](const Bytes& b) { return CoreUtil::UnzipBytes(b); })
        .Static("Unzip", [](const Bytes& b) { return CoreUtil::Unzip(b); });
}

void RegisterResources(LuaEnv& env) {
    using resources::ResMgr;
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
        .StaticProperty("pbFile", [] { return ResMgr::pbFile; },
                        [](std::optional<Bytes> b) { ResMgr::pbFile = std::move(b); })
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
        .Static("LoadBundleSync",
                [](const std::string& n) { return ResMgr::LoadBundleSync(n); })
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
        .Static("loadLuaZip", &ResMgr::loadLuaZip)
        .Static("GetPbFile", &ResMgr::GetPbFile);
}

void RegisterLuaHost(LuaEnv& env) {
    LuaClass<LuaModule>(env, "LuaModule")
        .StaticProperty("Instance", [] { return &LuaModule::Instance(); })
        .Method("HasScript", &LuaModule::HasScript)
        .Method("ClearCache", &LuaModule::ClearCache)
        .Method("ClearAllCache", &LuaModule::ClearAllCache);
}

void RegisterLuaComponents(LuaEnv& env) {
    using engine::lua::LuaRef;
    // Templates and AddComponent name these classes; the registry learns them on first use.
    (void)LuaBehaviour::StaticType();
    (void)LuaAnimationEvent::StaticType();
    LuaClass<LuaBehaviour, Behaviour>(env, "LuaBehaviour")
        .Static("Create", [](const std::string& templateName, const std::string& luaPath) {
            return LuaBehaviour::Create(templateName, luaPath);
        })
        .Static("AddLuaComponent", [](Ref<GameObject> attach, const std::string& luaPath) {
            return LuaBehaviour::AddLuaComponent(attach.Get(), luaPath);
        })
        .Static("GetBehaviour", [](const std::string& templateName) { return LuaBehaviour::GetBehaviour(templateName); })
        .Static("DisposeBehaviour",
                [](const std::string& templateName) { LuaBehaviour::DisposeBehaviour(templateName); })
        .StaticProperty("CreateObjs", [] { return LuaMapView(LuaBehaviour::CreateObjs); })
        .Property("LuaPath", [](LuaBehaviour& b) { return b.LuaPath; },
                  [](LuaBehaviour& b, std::string path) { b.LuaPath = std::move(path); })
        .Property("_cacheTable", [](LuaBehaviour& b) { return b._cacheTable; });
    LuaClass<LuaEventRegistry>(env, "LuaEventRegistry")
        .Static("AddEvent", [](const std::string& name, LuaRef callback) { LuaEventRegistry::AddEvent(name, callback); })
        .Static("CallEvent", [](const std::string& name) { LuaEventRegistry::CallEvent(name); })
        .Static("CallEvent", [](const std::string& name, LuaResults args) { LuaEventRegistry::CallEvent(name, args); })
        .Static("Clear", &LuaEventRegistry::Clear);
    LuaClass<LuaAnimationEvent, Behaviour>(env, "LuaAnimationEvent")
        .Method("AddEvent", [](LuaAnimationEvent& e, const std::string& name, LuaRef callback) {
            e.AddEvent(name, callback);
        })
        .Method("RemoveEvent", [](LuaAnimationEvent& e, const std::string& name) { e.RemoveEvent(name); })
        .Method("DoAction", [](LuaAnimationEvent& e, const std::string& name) { e.DoAction(name); })
        .Method("ClearEvents", [](LuaAnimationEvent& e) { e.ClearEvents(); })
        .Static("Clear", &LuaAnimationEvent::Clear);
}

}  // namespace

void RegisterObjectUtil(LuaEnv& env) {
    using core::ObjectUtil;
    // Util.Raycast hands out hit records; export them here unless the engine already does.
    if (!engine::lua::detail::FindClass(engine::lua::detail::CoreOf(env.state()), typeid(RaycastHit))) {
        LuaClass<RaycastHit>(env, "RaycastHit")
            .Property("point", [](RaycastHit& h) { return h.point; })
            .Property("normal", [](RaycastHit& h) { return h.normal; })
            .Property("distance", [](RaycastHit& h) { return h.distance; })
            .Property("collider", [](RaycastHit& h) { return h.collider; });
    }
    LuaClass<ObjectUtil>(env, "ObjectUtil")
        .Namespace("CoreKit")
        .Constructor<>()
        .StaticProperty("vec3", [] { return ObjectUtil::vec3; })
        .Static("SetActive", &ObjectUtil::SetActive)
        .Static("GetObjectActive", &ObjectUtil::GetObjectActive)
        .Static("GetTransform", &ObjectUtil::GetTransform)
        .Static("GetCameraTran", &ObjectUtil::GetCameraTran)
        .Static("SetCameraPos", &ObjectUtil::SetCameraPos)
        .Static("LerpCameraPos", &ObjectUtil::LerpCameraPos)
        .Static("SetObjectTransform", [](Transform* t, const Vector3& v) { ObjectUtil::SetObjectTransform(t, v); })
        .Static("SetObjectTransform", [](GameObject* go, const Vector3& v) { ObjectUtil::SetObjectTransform(go, v); })
        .Static("SetObjectTransform",
                [](GameObject* go, float x, float y, float z) { ObjectUtil::SetObjectTransform(go, x, y, z); })
        .Static("SetObjectTransform",
                [](Transform* t, float x, float y, float z) { ObjectUtil::SetObjectTransform(t, x, y, z); })
        .Static("GetLocalPosition", [](GameObject* go) { return ObjectUtil::GetLocalPosition(go); })
        .Static("GetLocalPosition", [](Transform* t) { return ObjectUtil::GetLocalPosition(t); })
        .Static("LogPos", &ObjectUtil::LogPos)
        .Static("SetObjectLocalRotation", &ObjectUtil::SetObjectLocalRotation)
        .Static("SetObjectRotation", &ObjectUtil::SetObjectRotation)
        .Static("AddObjectRotation", &ObjectUtil::AddObjectRotation)
        .Static("SetScale", [](GameObject* go, float x, float y, float z) { ObjectUtil::SetScale(go, x, y, z); })
        .Static("SetScale", [](GameObject* go, const Vector3& s) { ObjectUtil::SetScale(go, s); })
        .Static("AttachChild", [](GameObject* parent, TemplateAsset* t) { return ObjectUtil::AttachChild(parent, t); })
        .Static("SetParent", [](GameObject* child, GameObject* parent) { ObjectUtil::SetParent(child, parent); })
        .Static("SetParent", [](Transform* child, Transform* parent) { ObjectUtil::SetParent(child, parent); })
        .Static("SetTexture", &ObjectUtil::SetTexture)
        .Static("ReSetSpriteRendererColor", &ObjectUtil::ReSetSpriteRendererColor)
        .Static("ReSetSpriteRendererAlpha", &ObjectUtil::ReSetSpriteRendererAlpha)
        .Static("DestoryObj", &ObjectUtil::DestoryObj)
        .Static("Vibrate", &ObjectUtil::Vibrate);
}

void RegisterAllExports(LuaEnv& env) {
    engine::lua::RegisterEngineExports(env);
    RegisterAssets(env);
    RegisterBoot(env);
    RegisterCore(env);
    RegisterObjectUtil(env);
    RegisterResources(env);
    hotupdate::RegisterHotUpdateExports(env);
    RegisterLuaHost(env);
    RegisterLuaComponents(env);
    net::RegisterByteBufferExports(env);
    net::RegisterNetworkManagerExports(env);
}

}  // namespace kelm::lua
