#include "hotupdate/HotUpdateExports.h"

#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "engine/io/ByteStream.h"
#include "engine/lua/LuaClass.h"
#include "engine/lua/LuaEnv.h"
#include "hotupdate/Callback.h"
#include "hotupdate/DownloadTask.h"
#include "hotupdate/DownloadTaskMgr.h"
#include "hotupdate/DynamicObjectCreator.h"
#include "hotupdate/DynamicRes.h"
#include "hotupdate/HotUpdateMgr.h"
#include "hotupdate/SingleFileInfo.h"
#include "hotupdate/VersionCode.h"
#include "hotupdate/VersionFileInfo.h"

namespace kelm::hotupdate {
namespace {

using engine::Bytes;
using engine::lua::LuaClass;
using engine::lua::LuaEnv;
using engine::lua::LuaRef;

// A member of a shared owner, kept alive and written through by Lua; a copy when the
// owner is not shared.
template <class Owner, class M>
std::shared_ptr<M> Member(Owner& owner, M Owner::*member) {
    if (auto shared = owner.weak_from_this().lock()) return std::shared_ptr<M>(shared, &(owner.*member));
    return std::make_shared<M>(owner.*member);
}

// The Lua functions installed as the DynamicRes hooks, so Lua reads back what it set.
LuaRef& TryGetHookRef() {
    static LuaRef ref;
    return ref;
}
LuaRef& UndoHookRef() {
    static LuaRef ref;
    return ref;
}

void RegisterVersionFiles(LuaEnv& env) {
    LuaClass<VersionCode>(env, "VersionCode")
        .Namespace("HotUpdate")
        .Constructor<>()
        .Constructor([](const VersionCode& other) { return std::make_shared<VersionCode>(other); })
        .Constructor([](const Bytes& bytes) { return std::make_shared<VersionCode>(&bytes); })
        .Field("Code", &VersionCode::Code)
        .Field("a", &VersionCode::a)
        .Field("b", &VersionCode::b)
        .Field("c", &VersionCode::c)
        .Static("TryParse",
                [](const std::vector<std::string>& codes, int64_t i, int32_t deV) {
                    return i < 0 ? deV : VersionCode::TryParse(codes, static_cast<size_t>(i), deV);
                })
        .Method("ToString", &VersionCode::ToString)
        .Method("IsNull", &VersionCode::IsNull)
        .Method("Reach", &VersionCode::Reach)
        .Method("SubCode", &VersionCode::SubCode);
    LuaClass<SingleFileInfo>(env, "SingleFileInfo")
        .Namespace("HotUpdate")
        .Constructor<>()
        .Constructor([](const std::string& line) { return std::make_shared<SingleFileInfo>(line); })
        .Field("path", &SingleFileInfo::path)
        .Field("md5", &SingleFileInfo::md5)
        .Field("size", &SingleFileInfo::size)
        .Field("dyna", &SingleFileInfo::dyna);
    LuaClass<VersionFileInfo>(env, "VersionFileInfo")
        .Namespace("HotUpdate")
        .Constructor<>()
        .Constructor([](const Bytes& gzip) { return std::make_shared<VersionFileInfo>(&gzip); })
        .Field("infoList", &VersionFileInfo::infoList);
    LuaClass<HotUpdateMgr>(env, "HotUpdateMgr")
        .Namespace("HotUpdate")
        .Constructor<>()
        .StaticProperty("Ins", [] { return HotUpdateMgr::Shared(); })
        .Static("Clear", &HotUpdateMgr::Clear)
        .StaticField("VersionFileName", &HotUpdateMgr::VersionFileName)
        .Property(
            "appVersion", [](HotUpdateMgr& m) { return Member(m, &HotUpdateMgr::appVersion); },
            [](HotUpdateMgr& m, const VersionCode& v) { m.appVersion = v; })
        .Property(
            "curVersion", [](HotUpdateMgr& m) { return Member(m, &HotUpdateMgr::curVersion); },
            [](HotUpdateMgr& m, const VersionCode& v) { m.curVersion = v; })
        .Property(
            "versionInfo", [](HotUpdateMgr& m) { return Member(m, &HotUpdateMgr::versionInfo); },
            [](HotUpdateMgr& m, const VersionFileInfo& v) { m.versionInfo = v; })
        .Field("isOverlay", &HotUpdateMgr::isOverlay)
        .Method("Dispose", &HotUpdateMgr::Dispose)
        .Method("InitVersion", &HotUpdateMgr::InitVersion)
        .Method("CheckOverlay", &HotUpdateMgr::CheckOverlay)
        .Static("VerifyVersionList", [](std::optional<Bytes> list, std::optional<Bytes> signature) {
            return list && signature && HotUpdateMgr::VerifyVersionList(*list, *signature);
        });
}

void RegisterDownloads(LuaEnv& env) {
    LuaClass<DownloadTask>(env, "DownloadTask")
        .Namespace("HotUpdate")
        .Constructor([](const std::string& url, std::optional<std::string> targetFile) {
            return std::make_shared<DownloadTask>(url, std::move(targetFile));
        })
        .Field("url", &DownloadTask::url)
        .Property("targetFile", [](DownloadTask& t) { return t.targetFile; })
        .Method("AddCb", &DownloadTask::AddCb)
        .Method("DelCb", &DownloadTask::DelCb)
        .Method("IsEmpty", &DownloadTask::IsEmpty)
        .Method("Do", &DownloadTask::Do)
        .Method("Dispose", &DownloadTask::Dispose);
    LuaClass<DownloadTaskMgr>(env, "DownloadTaskMgr")
        .Namespace("HotUpdate")
        .StaticProperty("Ins", [] { return DownloadTaskMgr::Shared(); })
        .Static("Clear", &DownloadTaskMgr::Clear)
        .Field("maxDoingCount", &DownloadTaskMgr::maxDoingCount)
        .Property("doingCount", [](DownloadTaskMgr& m) { return m.doingCount; })
        .Property("taskCount", [](DownloadTaskMgr& m) { return m.taskList.size(); })
        .Property("dynaSilTaskCount", [](DownloadTaskMgr& m) { return m.dynaSilTaskList.size(); })
        .Method("Dispose", &DownloadTaskMgr::Dispose)
        .Method("AddTask",
                [](DownloadTaskMgr& m, const std::string& url, const Callback& cb, const Callback& pg,
                   std::optional<std::string> targetFile,
                   std::optional<bool> isDynaSil) { m.AddTask(url, cb, pg, targetFile, isDynaSil.value_or(false)); })
        .Method("CheckDo", &DownloadTaskMgr::CheckDo)
        .Method("DoTask", &DownloadTaskMgr::DoTask)
        .Method("DelTask", &DownloadTaskMgr::DelTask);
}

void RegisterDynamicRes(LuaEnv& env) {
    LuaClass<DynamicRes>(env, "DynamicRes")
        .Namespace("HotUpdate")
        .StaticProperty("Ins", [] { return &DynamicRes::Ins(); })
        .StaticProperty(
            "trygetluafunc", [] { return DynamicRes::trygetluafunc ? TryGetHookRef() : LuaRef(); },
            [](const LuaRef& fn) {
                TryGetHookRef() = fn;
                DynamicRes::trygetluafunc = {};
                if (fn.IsNil()) return;
                DynamicRes::trygetluafunc = [fn](const std::vector<std::string>& urls, const Callback& fcb,
                                                 const Callback& pcb,
                                                 bool doCb) { fn.Call<void>(urls, fcb, pcb, doCb); };
            })
        .StaticProperty(
            "undoluafunc", [] { return DynamicRes::undoluafunc ? UndoHookRef() : LuaRef(); },
            [](const LuaRef& fn) {
                UndoHookRef() = fn;
                DynamicRes::undoluafunc = {};
                if (fn.IsNil()) return;
                DynamicRes::undoluafunc = [fn](const Callback& cb) { fn.Call<void>(cb); };
            })
        .Method("TryGetFile", &DynamicRes::TryGetFile)
        .Method("TryGetFiles", &DynamicRes::TryGetFiles)
        .Method("Undo", &DynamicRes::Undo);
    LuaClass<DynamicObjectCreator, engine::Behaviour>(env, "DynamicObjectCreator")
        .Namespace("HotUpdate")
        .Field("object_url", &DynamicObjectCreator::object_url)
        .Field("isDownloading", &DynamicObjectCreator::isDownloading)
        .Property("action_fcb", [](DynamicObjectCreator& c) { return c.action_fcb; })
        .Property("action_pcb", [](DynamicObjectCreator& c) { return c.action_pcb; });
}

}  // namespace

void RegisterHotUpdateExports(engine::lua::LuaEnv& env) {
    RegisterVersionFiles(env);
    RegisterDownloads(env);
    RegisterDynamicRes(env);
}

}  // namespace kelm::hotupdate
