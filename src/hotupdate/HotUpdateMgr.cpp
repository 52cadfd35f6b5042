#include "hotupdate/HotUpdateMgr.h"

#include <exception>
#include <filesystem>
#include <optional>
#include <system_error>

#include "core/CoreUtil.h"
#include "core/EntranceDefine.h"
#include "core/EntranceUtil.h"
#include "core/PathGuard.h"
#include "engine/content/AssetBundle.h"
#include "engine/log/Log.h"
#include "hotupdate/DownloadTask.h"
#include "hotupdate/ListSignature.h"
#include "resources/ResMgr.h"

namespace kelm::hotupdate {
namespace {

using core::EntranceUtil;

// Reader errors (no access, a refused path) count as a missing file: the start-up
// check must reach a decision whatever the store holds.
template <class Read>
VersionCode ReadVersion(const char* what, const std::string& path, Read read) {
    try {
        const std::optional<engine::Bytes> bytes = read(path);
        return bytes ? VersionCode(&*bytes) : VersionCode();
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("HotUpdateMgr.InitVersion: cannot read ") + what + " version " + path + ": " +
                           e.what());
        return VersionCode();
    }
}

constexpr const char* kDownloadFolders[] = {"cur", "dynamic", "down_res", "silence"};

void RemoveDocFile(const std::string& rel) {
    std::error_code ec;
    std::filesystem::remove(core::PathGuard::JoinUnder(EntranceUtil::DocumentPath(), rel), ec);
    if (ec) engine::Log::Warning("HotUpdateMgr: cannot remove " + rel + ": " + ec.message());
}

}  // namespace

std::string HotUpdateMgr::VersionFileName = "version.txt";

std::shared_ptr<HotUpdateMgr>& HotUpdateMgr::Instance() {
    static std::shared_ptr<HotUpdateMgr> instance;
    return instance;
}

HotUpdateMgr& HotUpdateMgr::Ins() { return *Shared(); }

std::shared_ptr<HotUpdateMgr> HotUpdateMgr::Shared() {
    auto& instance = Instance();
    if (!instance) instance = std::make_shared<HotUpdateMgr>();
    return instance;
}

void HotUpdateMgr::Clear() { Instance().reset(); }

std::string HotUpdateMgr::VersionListPath(const VersionCode& version) {
    return core::PathGuard::JoinUnder("Bundles", "version_list_" + version.ToString());
}

void HotUpdateMgr::InitVersion() {
    // Downloads cut off by a killed process leave their temp files; none runs yet.
    DownloadTask::RemoveStaleParts();
    appVersion =
        ReadVersion("app", VersionFileName, [](const std::string& p) { return EntranceUtil::LoadInAppFileBytes(p); });
    curVersion = ReadVersion("persistent", "cur/" + VersionFileName,
                             [](const std::string& p) { return EntranceUtil::ReadDocFile(p); });
    core::EntranceDefine::ReadInnerOnly = false;

    if (curVersion.IsNull()) return;

    if (curVersion.b < appVersion.b) {
        engine::Log::Info("HotUpdateMgr.InitVersion: persistent version " + curVersion.ToString() +
                          " is older than app version " + appVersion.ToString() + ", deleting downloads");
        for (const char* folder : kDownloadFolders) {
            // One folder that cannot go must not keep the others.
            try {
                core::CoreUtil::DeleteDir(core::PathGuard::JoinUnder(EntranceUtil::DocumentPath(), folder));
            } catch (const std::exception& e) {
                engine::Log::Error(std::string("HotUpdateMgr.InitVersion: cannot delete ") + folder + ": " + e.what());
            }
        }
        ReopenMovedManifest();
        return;
    }

    if (!curVersion.Reach(appVersion)) {
        core::EntranceDefine::ReadInnerOnly = true;
        ReopenMovedManifest();
    }
}

void HotUpdateMgr::ReopenMovedManifest() {
    // The manifest was opened before the check; its dependency lists must belong to the
    // content this run reads.
    engine::AssetBundle* open = resources::ResMgr::mainAssetBundle();
    if (!open) return;
    const std::string name = resources::ResMgr::GetBuildPlatformName();
    const std::string path = resources::ResMgr::GetResPath(name);
    if (path == open->path()) return;
    engine::Log::Info("HotUpdateMgr.InitVersion: manifest bundle moved from " + open->path() + " to " +
                      (path.empty() ? std::string("nowhere") : path) + ", opening it again");
    open->Unload(true);
    resources::ResMgr::Instance().preloadManifest();
}

bool HotUpdateMgr::VerifyVersionList(const engine::Bytes& list, const engine::Bytes& signature) {
    std::string why;
    if (ListSignature::VerifyWithAppKey(list, signature, &why)) return true;
    engine::Log::Warning("HotUpdateMgr.VerifyVersionList: " + why);
    return false;
}

bool HotUpdateMgr::CheckOverlay() {
    if (curVersion.IsNull()) {
        curVersion = appVersion;
        const std::string listPath = VersionListPath(appVersion);
        const std::optional<engine::Bytes> content = EntranceUtil::LoadInAppFileBytes(listPath);
        if (!content) {
            const std::string message = "HotUpdateMgr.CheckOverlay: no version list " + listPath;
            engine::Log::Warning(message);
            throw VersionListError(message);
        }
        // Whoever places cur/version_list places its signature beside it: a list without
        // one vouches for no downloaded code unit, and a stale one must not stay.
        const std::string sigName = std::string("cur/version_list") + ListSignature::kSuffix;
        const std::string sigPath = listPath + ListSignature::kSuffix;
        std::optional<engine::Bytes> signature;
        if (EntranceUtil::IsInAppFileExists(sigPath)) signature = EntranceUtil::LoadInAppFileBytes(sigPath);
        if (signature)
            core::CoreUtil::WriteDocFile(sigName, *signature);
        else
            RemoveDocFile(sigName);
        core::CoreUtil::WriteDocFile("cur/version_list", *content);
        versionInfo = VersionFileInfo(&*content);
        core::CoreUtil::WriteDocFile("cur/version.txt", VersionCode::AsciiBytes(appVersion.ToString()));
    } else {
        const std::optional<engine::Bytes> content = EntranceUtil::ReadDocFile(VersionListPath(appVersion));
        versionInfo = VersionFileInfo(content ? &*content : nullptr);
    }
    return !curVersion.Reach(appVersion);
}

}  // namespace kelm::hotupdate
