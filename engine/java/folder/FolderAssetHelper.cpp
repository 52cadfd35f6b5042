/*
 * Answers asset calls from files under a root folder. CallStatic checks the class, method and
 * argument in turn, ResolveInside turns the relative path into one under the root, and the file is
 * then tested or read whole. Unknown members and wrong arguments throw JavaException, while a
 * refused or missing asset gives null, or false for the existence test.
 */
#include "engine/java/folder/FolderAssetHelper.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <system_error>

#include "engine/device/Application.h"
#include "engine/log/Log.h"

namespace kelm::engine {

namespace {

// Joins rel below root, or nullopt when rel is absolute or its ".." segments climb out.
// Lexical on purpose: the package is a plain tree, and the device reads it the same way.
std::optional<std::string> ResolveInside(const std::string& root, const std::string& rel) {
    if (!rel.empty() && rel.front() == '/') return std::nullopt;
    // File system calls end a path at a NUL, so the path opened could differ from the one checked
    // here.
    if (rel.find('\0') != std::string::npos) return std::nullopt;
    std::vector<std::string> parts;
    size_t start = 0;
    // "a/./b/../c.txt" gives root/a/c.txt, while "a/../../b" meets its second ".." with no parts
    // left and is refused. An empty path runs the loop once with an empty segment and yields the
    // root itself.
    while (start <= rel.size()) {
        size_t end = rel.find('/', start);
        if (end == std::string::npos) end = rel.size();
        std::string part = rel.substr(start, end - start);
        if (part == "..") {
            if (parts.empty()) return std::nullopt;
            parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(std::move(part));
        }
        start = end + 1;
    }
    std::string out = root;
    for (const auto& p : parts) out += "/" + p;
    return out;
}

// The class object of a class the folder knows by name.
class KnownClass : public JavaRef {
public:
    std::string className() const override { return "java.lang.Class"; }
};

enum class HelperMethod { Bytes, Exists, String };

std::optional<HelperMethod> ParseHelperMethod(const std::string& method) {
    if (method == "getAssetBytes") return HelperMethod::Bytes;
    if (method == "isAssetExists") return HelperMethod::Exists;
    if (method == "getAssetString") return HelperMethod::String;
    return std::nullopt;
}

}  // namespace

FolderAssetHelper::FolderAssetHelper(std::string root) : root_(std::move(root)) {}

std::string FolderAssetHelper::Root() const { return root_.empty() ? Application::streamingAssetsPath() : root_; }

JavaValue FolderAssetHelper::CallStatic(const std::string& className, const std::string& method,
                                        const std::vector<JavaValue>& args) {
    // A foreign class is treated like an unknown method, so both end in the same
    // NoSuchMethodError.
    auto which = className == kAndroidHelperClass ? ParseHelperMethod(method) : std::nullopt;
    if (!which) throw JavaException("java.lang.NoSuchMethodError", "no static method " + className + "." + method);
    if (args.size() != 1 || !std::holds_alternative<std::string>(args[0])) {
        std::string types;
        for (const JavaValue& a : args) types += std::string(types.empty() ? "" : ", ") + JavaTypeName(a);
        throw JavaException("java.lang.NoSuchMethodError",
                            "no static method " + className + "." + method + "(" + types + "); it takes one String");
    }
    const std::string& rel = std::get<std::string>(args[0]);
    auto full = ResolveInside(Root(), rel);
    if (!full) {
        Log::WarningF("java call {0}.{1}: asset path leaves the package folder: {2}", className, method, rel);
        if (*which == HelperMethod::Exists) return false;
        return {};
    }

    std::error_code ec;
    // With an error code this overload does not throw: a path that cannot be examined counts as
    // missing, and so does a directory.
    bool exists = std::filesystem::is_regular_file(*full, ec);
    if (*which == HelperMethod::Exists) return exists;
    if (!exists) return {};  // a missing asset is an ordinary answer

    std::ifstream in(*full, std::ios::binary);
    Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that fails to open sets failbit without eofbit, so the caller gets null and not an
    // empty asset.
    if (!in.good() && !in.eof()) {
        Log::WarningF("java call {0}.{1}: cannot read asset {2}", className, method, rel);
        return {};
    }
    // The bytes are copied as they are, without a check that they are UTF-8; an empty file gives
    // an empty string, not null.
    if (*which == HelperMethod::String) return std::string(bytes.begin(), bytes.end());
    return bytes;
}

JavaObject FolderAssetHelper::FindClass(const std::string& className) {
    if (className == kAndroidHelperClass || className == kPlayerClass) return std::make_shared<KnownClass>();
    throw JavaException("java.lang.NoClassDefFoundError", className);
}

JavaValue FolderAssetHelper::GetStaticField(const std::string& className, const std::string& field) {
    // A host without a device has no activity: the player reports none.
    if (className == kPlayerClass && field == kCurrentActivityField) return {};
    throw JavaException("java.lang.NoSuchFieldError", "no static field " + className + "." + field);
}

}  // namespace kelm::engine
