/*
 * Reduces paths to a normal form by text alone and judges them on that form. JoinUnder,
 * RequireUsable and IsUnder each work from the result of Normalize, and RequireInContentRoots
 * combines the last two. Refusals go through Refuse, which logs and throws, so a normal return
 * from a Require function means the path passed.
 */
#include "core/PathGuard.h"

#include <vector>

#include "engine/device/Application.h"
#include "engine/log/Log.h"

namespace kelm::core {

namespace {

[[noreturn]] void Refuse(std::string text) {
    engine::Log::Warning(text);
    throw PathError(text);
}

// what() returns a C string, which would end at the first NUL; with '?' in its place the whole
// path stays readable.
std::string Shown(std::string_view path) {
    std::string s(path);
    for (char& c : s)
        if (c == '\0') c = '?';
    return s;
}

}  // namespace

// Splits at '/' and keeps a stack of segments: "/a/./b//../c" pushes a and b, pops b at "..",
// pushes c and gives "/a/c". The segments are views into path, so it must outlive the loop and the
// join.
std::string PathGuard::Normalize(std::string_view path) {
    const bool absolute = !path.empty() && path.front() == '/';
    std::vector<std::string_view> parts;
    size_t i = 0;
    // Running up to i == size handles the empty segment after a trailing '/', and ends because i
    // then becomes size + 1.
    while (i <= path.size()) {
        size_t j = path.find('/', i);
        if (j == std::string_view::npos) j = path.size();
        const std::string_view seg = path.substr(i, j - i);
        i = j + 1;
        if (seg.empty() || seg == ".") continue;
        if (seg == "..") {
            // A ".." on top of the stack has no name to cancel, so "../../a" keeps both; popping
            // it would turn the path into "a".
            if (!parts.empty() && parts.back() != "..")
                parts.pop_back();
            else if (!absolute)
                parts.push_back(seg);
            continue;
        }
        parts.push_back(seg);
    }
    std::string out = absolute ? "/" : "";
    for (size_t k = 0; k < parts.size(); ++k) {
        if (k > 0) out += '/';
        out += parts[k];
    }
    // The result is never empty, which IsUnder relies on when it reads norm.front().
    if (out.empty()) out = ".";
    return out;
}

std::string PathGuard::JoinUnder(std::string_view root, std::string_view relative) {
    if (root.empty()) Refuse("PathGuard: refused '" + Shown(relative) + "': the root folder is empty");
    if (relative.find('\0') != std::string_view::npos || root.find('\0') != std::string_view::npos)
        Refuse("PathGuard: refused '" + Shown(relative) + "': the path contains a NUL character");
    if (!relative.empty() && relative.front() == '/')
        Refuse("PathGuard: refused '" + Shown(relative) + "': an absolute path is not allowed under '" +
               std::string(root) + "'");
    const std::string norm = Normalize(relative);
    // After Normalize a ".." can stand only at the front, so testing the start is enough:
    // "a/../../b" becomes "../b" and is refused, while a file named "..b" passes.
    if (norm == ".." || norm.starts_with("../"))
        Refuse("PathGuard: refused '" + Shown(relative) + "': it leads outside '" + std::string(root) + "'");

    std::string base(root);
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    if (norm == ".") return base;
    if (base.back() != '/') base += '/';
    return base + norm;
}

void PathGuard::RequireUsable(std::string_view path, std::string_view what) {
    const std::string who(what);
    if (path.empty()) Refuse(who + ": refused an empty path");
    if (path.find('\0') != std::string_view::npos)
        Refuse(who + ": refused '" + Shown(path) + "': the path contains a NUL character");
    if (Normalize(path) == "/") Refuse(who + ": refused '" + std::string(path) + "': it is the file-system root");
}

bool PathGuard::IsUnder(std::string_view path, std::string_view root) {
    if (root.empty() || root.front() != '/') return false;
    const std::string base = Normalize(root);
    const std::string norm = Normalize(path);
    if (base == "/") return norm.front() == '/';
    // The '/' after the base keeps a sibling out: "/data/app2" starts with "/data/app" but is not
    // below it.
    return norm == base || (norm.size() > base.size() && norm.starts_with(base) && norm[base.size()] == '/');
}

// Returns the caller's own string by reference, so the result must not outlive the argument.
const std::string& PathGuard::RequireInContentRoots(const std::string& path, std::string_view what) {
    RequireUsable(path, what);
    if (IsUnder(path, engine::Application::streamingAssetsPath()) ||
        IsUnder(path, engine::Application::persistentDataPath()))
        return path;
    Refuse(std::string(what) + ": refused '" + path + "': scripts may only reach the app and persistent folders");
}

}  // namespace kelm::core
