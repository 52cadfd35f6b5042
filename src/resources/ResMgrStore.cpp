// ResMgr: the content store's places, bundle naming, bundle offsets, file helpers
// and build facts.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string_view>
#include <system_error>

#include "core/BuildStage.h"
#include "core/EntranceDefine.h"
#include "core/EntranceUtil.h"
#include "core/PathGuard.h"
#include "core/Util.h"
#include "engine/device/Application.h"
#include "engine/log/Log.h"
#include "resources/ResMgr.h"

namespace kelm::resources {

namespace fs = std::filesystem;
using core::EntranceDefine;
using core::EntranceUtil;
using core::PathError;
using core::PathGuard;
using core::Util;
using engine::Application;

// Joined with a "/"-free suffix, so the trailing slash matters. SceneItemLoader strips the same
// text through its own constant, so a change here does not reach it.
std::string ResMgr::BundlePath = "Assets/BundleResources/";

namespace {

// The UI package names its description files "<package>_desc.bytes".
constexpr std::string_view kUiDescMarker = "_desc";

// A function-local static is built on first use, so other static initialisers may call this in any
// order. The reference it returns is what lets SetBuildPlatformName assign in place; until then
// the name is "Android".
std::string& BuildPlatformName() {
    static std::string name = "Android";
    return name;
}

// Asset paths are ASCII in practice; other bytes (UTF-8 text) have no case to fold.
std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// p cut before its keep-th '/', or before its last '/' when it has fewer; p itself
// when it has fewer than minSlashes. This is what "^(([^/]*/){0,k}[^/]*)/.*$" -> "$1"
// does, with keep = k + 1 (and the fixed leading segment of a prefix counted in).
std::string_view CutFolder(std::string_view p, int keep, int minSlashes = 1) {
    size_t cut = std::string_view::npos;
    int found = 0;
    for (size_t i = p.find('/'); i != std::string_view::npos; i = p.find('/', i + 1)) {
        cut = i;
        if (++found == keep) break;
    }
    if (found < minSlashes) return p;
    return p.substr(0, cut);
}

// p up to its first '.', or p when it has none.
std::string_view BeforeFirstDot(std::string_view p) { return p.substr(0, p.find('.')); }

// Texts reaching the digest are already lower-case.
std::string Digest(std::string_view lowered) { return Util::md5str(lowered); }

// UI names stay readable instead of being digested. "ui/login_desc.bytes" gives "ui/login_desc",
// while "ui/login_atlas0.png" is cut at its first underscore and gives "ui/login_res", so all
// resource files of one package share a bundle. Without an underscore the whole path, extension
// included, is the name. The argument given is the caller's spelling, kept for the error text.
std::string UiBundleName(const std::string& p, const std::string& given) {
    if (p.find(kUiDescMarker) != std::string::npos) {
        const size_t dot = p.rfind('.');
        if (dot == std::string::npos) {
            const std::string text = "GetBundleName: UI description path without an extension: " + given;
            engine::Log::Warning(text);
            throw std::invalid_argument(text);
        }
        return p.substr(0, dot);
    }
    const size_t underscore = p.find('_');
    if (underscore == std::string::npos) return p;
    return p.substr(0, underscore) + "_res";
}

std::string DocRoot() { return Application::persistentDataPath(); }

// A bundle name joined onto any of the bundle folders must stay inside it.
void GuardBundleName(const std::string& name) { (void)PathGuard::JoinUnder("Bundles", name); }

// The error_code overload does not throw for a failed query: a missing file, a folder or an
// unreadable path all count as false.
bool IsFile(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

[[noreturn]] void Refuse(const std::string& text) {
    engine::Log::Warning(text);
    throw PathError(text);
}

// P joined with a relative path that must name something below P, not P itself.
std::string DocFile(const std::string& rel, const char* member) {
    const std::string full = PathGuard::JoinUnder(DocRoot(), rel);
    // JoinUnder accepts a path that resolves to the folder itself, so this is a separate test.
    // Without it DeleteDocDir(".") would be aimed at the whole persistent folder.
    if (PathGuard::Normalize(rel) == ".")
        Refuse(std::string("ResMgr.") + member + ": refused '" + rel + "': it names the persistent folder itself");
    return full;
}

}  // namespace

// ---- naming ---------------------------------------------------------------------------

std::string ResMgr::GetBundleName(const std::string& path) {
    // Everything below works on the lower-case copy, so the case of the caller's path never
    // changes the bundle name. The order of the tests matters too: the general three-folder rule
    // at the end takes whatever no prefix claimed.
    const std::string p = Lower(path);
    const std::string_view v = p;
    if (v.starts_with("ui/")) return UiBundleName(p, path);
    if (v.starts_with("ldt/")) return Digest(CutFolder(v, 6));
    if (v.starts_with("atlas/")) return Digest(BeforeFirstDot(v));
    if (v.starts_with("dynamicres/")) {
        std::string_view t;
        // The "dynamicres/" prefix comes off before the digest here, so
        // "dynamicres/atlas/hero.png" digests "atlas/hero", the same text as "atlas/hero.png";
        // only the folder in front differs.
        if (v.starts_with("dynamicres/atlas/") || v.starts_with("dynamicres/si/"))
            t = BeforeFirstDot(v.substr(std::string_view("dynamicres/").size()));
        else if (v.starts_with("dynamicres/fbx/"))
            t = CutFolder(v, 4, 2);
        else
            t = CutFolder(v, 3, 2);
        return "dynamicres/" + Digest(t);
    }
    if (v.starts_with("effect/battle2/") || v.starts_with("templates/battle/")) return Digest(CutFolder(v, 4));
    return Digest(CutFolder(v, 3));
}

// Only the last dot of the last segment counts: "UI/v1.2/Main.View.prefab" gives "main.view". A
// name without a dot is just lower-cased.
std::string ResMgr::pathToAbName(const std::string& path) {
    const size_t slash = path.rfind('/');
    std::string_view name = path;
    if (slash != std::string::npos) name.remove_prefix(slash + 1);
    const size_t dot = name.rfind('.');
    if (dot != std::string_view::npos) name = name.substr(0, dot);
    return Lower(name);
}

// Lower-casing first makes spellings that differ only in ASCII case give the same digest.
std::string ResMgr::transBundleName(const std::string& bundleName) { return Util::md5str(Lower(bundleName)); }

// The offset is the number of bytes NameBytes yields for this name, so it differs from bundle to
// bundle and must be asked for with the exact name.
int ResMgr::BundleOffset(const std::string& bundleName) { return static_cast<int>(Util::NameBytes(bundleName).size()); }

// ---- places ---------------------------------------------------------------------------

std::string ResMgr::GetResPath(const std::string& bundleName) {
    GuardBundleName(bundleName);
    // Lookup order is the current content, then the dynamic folder, then the files shipped in the
    // app; the first hit wins, so downloaded content overrides the shipped copy. ReadInnerOnly
    // skips straight to the last step. An empty result means the bundle is in none of them.
    if (!EntranceDefine::ReadInnerOnly) {
        const std::string doc = GetDocPath();
        std::string cur = doc + "cur/bundle/" + bundleName;
        if (IsFile(cur)) return cur;
        std::string dynamic = doc + "dynamic/" + bundleName;
        if (IsFile(dynamic)) return dynamic;
    }
    if (EntranceUtil::IsInAppFileExists("Bundles/" + bundleName))
        return Application::streamingAssetsPath() + "/Bundles/" + bundleName;
    return "";
}

// Walks the same places in the same order as GetResPath; keep the two in step, or a path and the
// bytes loaded for it could come from different copies.
std::optional<Bytes> ResMgr::LoadBundleBytes(const std::string& path) {
    GuardBundleName(path);
    if (!EntranceDefine::ReadInnerOnly) {
        const std::string doc = GetDocPath();
        const std::string cur = doc + "cur/bundle/" + path;
        if (IsFile(cur)) return EntranceUtil::ReadAllBytes(cur);
        const std::string dynamic = doc + "dynamic/" + path;
        if (IsFile(dynamic)) return EntranceUtil::ReadAllBytes(dynamic);
    }
    return EntranceUtil::LoadInAppFileBytes("Bundles/" + path);
}

std::optional<Bytes> ResMgr::ReadFile(const std::string& path) { return LoadBundleBytes(path); }

bool ResMgr::ExistsBundle(const std::string& path) {
    GuardBundleName(path);
    // Looks in the dynamic folder alone, whatever ReadInnerOnly says, so false does not mean that
    // GetResPath would find nothing.
    return IsFile(GetDocPath() + "dynamic/" + path);
}

bool ResMgr::ExistDynaBundle(const std::string& path) { return ExistsBundle(path); }

std::optional<Bytes> ResMgr::ReadDocFile(const std::string& path) { return EntranceUtil::ReadDocFile(path); }

std::optional<Bytes> ResMgr::LoadInAppFileBytes(const std::string& path) {
    return EntranceUtil::LoadInAppFileBytes(path);
}

// ---- file helpers ---------------------------------------------------------------------

void ResMgr::WriteDocFile(const std::string& path, const Bytes* content) {
    const std::string full = DocFile(path, "WriteDocFile");
    // Null is an error, but a non-null empty buffer is written as it is. The path has been checked
    // by then, so a bad path is reported first.
    if (!content) {
        const std::string text = "ResMgr.WriteDocFile: no content for " + path;
        engine::Log::Warning(text);
        throw std::invalid_argument(text);
    }
    Util::WriteFile(full, *content);
}

void ResMgr::DeleteDocDir(const std::string& path) { Util::DeleteDir(DocFile(path, "DeleteDocDir")); }

void ResMgr::MoveDocFile(const std::string& relPath, const std::string& toPath) {
    // Both ends are checked before anything on disk changes. A missing source is only logged,
    // while a rename that fails throws, so callers cannot tell a skipped move from a finished one
    // by exceptions.
    const std::string from = DocFile(relPath, "MoveDocFile");
    const std::string to = DocFile(toPath, "MoveDocFile");
    if (!IsFile(from)) {
        engine::Log::Warning("MoveDocFile: file_not_exist");
        return;
    }
    // A rename creates no folders, so the target's folder has to exist first.
    Util::EnsureHaveDir(to);
    // One rename replaces the target: a reader sees the old file or the new one, and a
    // failure leaves both where they were.
    if (std::rename(from.c_str(), to.c_str()) != 0) {
        const std::string text =
            "ResMgr.MoveDocFile: could not move '" + relPath + "' to '" + toPath + "': " + std::strerror(errno);
        engine::Log::Warning(text);
        throw engine::IOException(text);
    }
}

void ResMgr::CopyDocFile(const std::string& relPath, const std::string& toPath) {
    const std::string from = DocFile(relPath, "CopyDocFile");
    const std::string to = DocFile(toPath, "CopyDocFile");
    if (!IsFile(from)) {
        engine::Log::Warning("CopyDocFile: file_not_exist");
        return;
    }
    Util::WriteFile(to, EntranceUtil::ReadAllBytes(from));
}

// Reads from the app's own files and writes under the persistent folder. A missing source is a
// warning here, unlike in CopyFile.
void ResMgr::CopyFileToDoc(const std::string& relPath, const std::string& toPath) {
    const std::string to = DocFile(toPath, "CopyFileToDoc");
    const std::optional<Bytes> bytes = EntranceUtil::LoadInAppFileBytes(relPath);
    if (!bytes) {
        engine::Log::Warning("CopyFileToDoc: file_not_exist");
        return;
    }
    Util::WriteFile(to, *bytes);
}

// Uses the one relative path on both sides, and throws IOException when the app has no such file.
void ResMgr::CopyFile(const std::string& relPath) {
    const std::string to = DocFile(relPath, "CopyFile");
    const std::optional<Bytes> bytes = EntranceUtil::LoadInAppFileBytes(relPath);
    if (!bytes) {
        const std::string text = "ResMgr.CopyFile: no in-app file " + relPath;
        engine::Log::Warning(text);
        throw engine::IOException(text);
    }
    Util::WriteFile(to, *bytes);
}

// ---- build facts ----------------------------------------------------------------------

std::string ResMgr::GetDocPath() { return DocRoot() + "/"; }

std::string ResMgr::GetBuildPlatformName() { return BuildPlatformName(); }

void ResMgr::SetBuildPlatformName(std::string name) { BuildPlatformName() = std::move(name); }

std::string ResMgr::GetBuildStage() { return core::BuildStage::stage(); }

// An exact, case-sensitive match; any other stage text counts as not formal.
bool ResMgr::IsFormal() { return core::BuildStage::stage() == "formal"; }

bool ResMgr::IsReadDirect() { return EntranceDefine::IsReadDirect(); }

}  // namespace kelm::resources
