#pragma once
// Path-safety checks shared by everything that writes or deletes on behalf of
// Lua, the server or downloads. All checks are lexical: no symlink is resolved.
#include <stdexcept>
#include <string>
#include <string_view>

namespace kelm::core {

// A refused path. The refusal has already been logged as a warning.
class PathError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class PathGuard {
public:
    // Lexical normal form with '/' separators: empty and "." segments are dropped,
    // "x/.." collapses, ".." above "/" is dropped, leading ".." of a relative path
    // stays. An empty result is "." (relative) or "/" (absolute); no trailing '/'.
    static std::string Normalize(std::string_view path);

    // root + "/" + the normalised relative path. Refuses (warning + PathError) an
    // empty root, an absolute relative path, one that climbs out of root with
    // "..", and a NUL character. A relative path that normalises to "." gives root.
    static std::string JoinUnder(std::string_view root, std::string_view relative);

    // For full paths taken as given: refuses (warning + PathError) an empty path,
    // one containing NUL, and one that normalises to the file-system root "/".
    // `what` names the caller in the log line, e.g. "DeleteDir".
    static void RequireUsable(std::string_view path, std::string_view what);

    // For full paths that scripts hand in: refuses (warning + PathError) a path that is
    // not absolute or normalises outside both the app folder and the persistent folder.
    // Returns the path unchanged. `what` names the member, e.g. "Util.WriteFile".
    static const std::string& RequireInContentRoots(const std::string& path, std::string_view what);

    // Whether the normalised absolute `path` is `root` or below it.
    static bool IsUnder(std::string_view path, std::string_view root);
};

}  // namespace kelm::core
