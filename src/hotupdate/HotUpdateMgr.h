#pragma once
// The start-up version check: decides whether this run uses the downloaded content,
// ignores it, or deletes it; and the first-run copy of the shipped version data.
// Main thread only.
#include <memory>
#include <string>

#include "hotupdate/VersionCode.h"
#include "hotupdate/VersionFileInfo.h"

namespace kelm::hotupdate {

class HotUpdateMgr : public std::enable_shared_from_this<HotUpdateMgr> {
public:
    // Name of the version file in the app package and below "cur/" in the persistent store.
    static std::string VersionFileName;  // "version.txt"

    // Created on first use; Clear() forgets it.
    static HotUpdateMgr& Ins();
    // The same instance, for holders that may outlive a Clear (Lua).
    static std::shared_ptr<HotUpdateMgr> Shared();
    static void Clear();

    VersionCode appVersion;       // content shipped in the app package
    VersionCode curVersion;       // downloaded content in the persistent store
    VersionFileInfo versionInfo;  // filled by CheckOverlay
    bool isOverlay = false;       // for Lua only

    HotUpdateMgr() = default;

    void Dispose() {}

    // Reads both versions and sets EntranceDefine::ReadInnerOnly; deletes the
    // persistent "cur", "dynamic", "down_res" and "silence" folders when the
    // downloads are of an older second number than the app package. When either
    // decision moves the manifest bundle's lookup to another file than the open one,
    // the manifest is opened again from there. Never raises.
    void InitVersion();

    // First run (no persistent version): copies the shipped version list, its signature
    // (".sig" beside it) and the version text into "cur/". Otherwise reads the persistent
    // copy of the app's list.
    // True when the persistent content does not reach the app's version. A missing or
    // bad list raises (logged) and leaves versionInfo unchanged.
    bool CheckOverlay();

    // Whether signature signs list under the app's key ("update_key.pub"); a warning
    // with the reason when not. Lua checks a downloaded list with it before using it.
    static bool VerifyVersionList(const engine::Bytes& list, const engine::Bytes& signature);

    // Relative path of the app's version list: "Bundles/version_list_" + version text.
    // A text that would lead out of "Bundles" is refused (core::PathError, logged).
    static std::string VersionListPath(const VersionCode& version);

private:
    static std::shared_ptr<HotUpdateMgr>& Instance();
    // Reopens the manifest bundle when its lookup now finds another file.
    static void ReopenMovedManifest();
};

}  // namespace kelm::hotupdate
