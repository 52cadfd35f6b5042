#include "core/CoreExports.h"

#include "core/BuildStage.h"
#include "core/CoreUtil.h"
#include "core/EntranceDefine.h"
#include "core/EntranceUtil.h"
#include "core/ObjectUtil.h"
#include "core/PathGuard.h"
#include "core/Util.h"
#include "engine/assets/TemplateAsset.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/lua/LuaClass.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"

namespace kelm::core {

using namespace kelm::engine;
using engine::lua::LuaClass;
using engine::lua::LuaEnv;

namespace {

// Scripts hand these members full paths; they may reach only the app and persistent
// folders. Host code calls the members directly and keeps full paths.
const std::string& InRoots(const std::string& path, const char* what) {
    return PathGuard::RequireInContentRoots(path, what);
}

void RegisterEntry(LuaEnv& env) {
    LuaClass<EntranceUtil>(env, "EntranceUtil")
        .Namespace("Entrance")
        .StaticProperty("DocumentPath", [] { return EntranceUtil::DocumentPath(); })
        .Static("ReadDocFile", &EntranceUtil::ReadDocFile)
        .Static("LoadInAppFileBytes", &EntranceUtil::LoadInAppFileBytes)
        .StaticProperty("LUADLL", [] { return std::string(EntranceUtil::LUADLL); })
        .Static("IsInAppFileExists", &EntranceUtil::IsInAppFileExists)
        .Static(
            "ReadAllBytes",
            [](const std::string& p) { return EntranceUtil::ReadAllBytes(InRoots(p, "EntranceUtil.ReadAllBytes")); })
        .Static("LoadAOTDLL", &EntranceUtil::LoadAOTDLL)
        .Static("LoadAssemblyData", &EntranceUtil::LoadAssemblyData);
    LuaClass<core::EntranceDefine>(env, "EntranceDefine")
        .Namespace("Entrance")
        .StaticField("ReadInnerOnly", &core::EntranceDefine::ReadInnerOnly)
        .Static("IsReadDirect", &core::EntranceDefine::IsReadDirect);
    LuaClass<core::BuildStage>(env, "BuildStage")
        .Namespace("CodeCore")
        .StaticProperty("StageFileName", [] { return std::string(core::BuildStage::StageFileName); })
        .StaticProperty(
            "stage", [] { return core::BuildStage::stage(); },
            [](const std::string& s) { core::BuildStage::set_stage(s); });
}

void RegisterUtil(LuaEnv& env) {
    LuaClass<Util>(env, "Util")
        .Namespace("CoreKit")
        .Constructor<>()
        .Static("Zip", [](const std::string& s) { return Util::Zip(s); })
        .Static("UnzipBytes", [](const Bytes& b) { return Util::UnzipBytes(b); })
        .Static("Unzip", [](const Bytes& b) { return Util::Unzip(b); })
        .Static("md5str", [](const std::string& s) { return Util::md5str(s); })
        .Static("md5bytes", [](std::optional<Bytes> b) { return b ? Util::md5bytes(*b) : std::string(); })
        .Static("md5file", [](const std::string& p) { return Util::md5file(InRoots(p, "Util.md5file")); })
        .Static("ToBase64String", [](const Bytes& b) { return Util::ToBase64String(b); })
        .Static("FromBase64String", [](const std::string& s) { return Util::FromBase64String(s); })
        .Static("fileSize", [](const std::string& p) { return Util::fileSize(InRoots(p, "Util.fileSize")); })
        .Static("GetFileText", [](const std::string& p) { return Util::GetFileText(InRoots(p, "Util.GetFileText")); })
        .Static("EnsureHaveDir", [](const std::string& p) { Util::EnsureHaveDir(InRoots(p, "Util.EnsureHaveDir")); })
        .Static("WriteFile",
                [](const std::string& p, const Bytes& b) { Util::WriteFile(InRoots(p, "Util.WriteFile"), b); })
        .Static("WriteTextFile", [](const std::string& p,
                                    const std::string& t) { Util::WriteTextFile(InRoots(p, "Util.WriteTextFile"), t); })
        .Static("DeleteDir", [](const std::string& p) { Util::DeleteDir(InRoots(p, "Util.DeleteDir")); })
        .Static("DirectoryCopy",
                [](const std::string& from, const std::string& to) {
                    Util::DirectoryCopy(InRoots(from, "Util.DirectoryCopy"), InRoots(to, "Util.DirectoryCopy"));
                })
        .Static("IsIgnoreFile", &Util::IsIgnoreFile)
        .Static("PackZip",
                [](const std::string& from, const std::string& to) {
                    Util::PackZip(InRoots(from, "Util.PackZip"), InRoots(to, "Util.PackZip"));
                })
        .Static("CopyTo", [](MemoryStream& source, MemoryStream& destination) { Util::CopyTo(source, destination); })
        .Static("ComputeHash", [](const Bytes& b) { return Util::ComputeHash(b); })
        .Static("NameBytes", [](const std::string& n) { return Util::NameBytes(n); })
        .Static("Escape", [](const Bytes& b) { return Util::Escape(b); })
        .Static("Strip", [](const Bytes& b) { return Util::Strip(b); })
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
        .Static("SetPlayerData",
                [](const std::string& key, const std::string& value) { Util::SetPlayerData(key, value); })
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
        // Queries: Raycast answers (hit, record); on a miss the record is empty, as in C++.
        .Static("Raycast",
                [](const Vector3& origin, const Vector3& direction) {
                    RaycastHit hit;
                    const bool found = Util::Raycast(origin, direction, &hit);
                    return std::tuple(found, hit);
                })
        .Static("Raycast",
                [](const Vector3& origin, const Vector3& direction, float maxDistance) {
                    RaycastHit hit;
                    const bool found = Util::Raycast(origin, direction, &hit, maxDistance);
                    return std::tuple(found, hit);
                })
        .Static("GetClickObject", [](Camera* camera) { return Util::GetClickObject(camera); })
        .Static("lanFullToSimple", [](const std::string& name) { return Util::lanFullToSimple(name); });
    LuaClass<CoreUtil>(env, "CoreUtil")
        .Namespace("CodeCore")
        .Constructor<>()
        .StaticProperty("DocumentPath", [] { return CoreUtil::DocumentPath(); })
        .Static("WriteDocFile", [](const std::string& p, const Bytes& b) { CoreUtil::WriteDocFile(p, b); })
        .Static("WriteFile",
                [](const std::string& p, const Bytes& b) { CoreUtil::WriteFile(InRoots(p, "CoreUtil.WriteFile"), b); })
        .Static("EnsureHaveDir",
                [](const std::string& p) { CoreUtil::EnsureHaveDir(InRoots(p, "CoreUtil.EnsureHaveDir")); })
        .Static("DeleteDir", [](const std::string& p) { CoreUtil::DeleteDir(InRoots(p, "CoreUtil.DeleteDir")); })
        .Static("UnzipBytes", [](const Bytes& b) { return CoreUtil::UnzipBytes(b); })
        .Static("Unzip", [](const Bytes& b) { return CoreUtil::Unzip(b); });
}

void RegisterObjectUtil(LuaEnv& env) {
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

}  // namespace

void RegisterCoreExports(LuaEnv& env) {
    RegisterEntry(env);
    RegisterUtil(env);
    RegisterObjectUtil(env);
}

}  // namespace kelm::core
