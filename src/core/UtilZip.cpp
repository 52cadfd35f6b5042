// Util: packing a folder into a zip archive.
#include <zip.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "core/PathGuard.h"
#include "core/Util.h"
#include "core/UtilInternal.h"

namespace kelm::core {

namespace fs = std::filesystem;
using detail::Logged;
using detail::ReplaceFile;
using detail::ThrowFs;
using engine::IOException;

namespace {

[[noreturn]] void ThrowZip(const std::string& what, zip_error_t* err) {
    throw IOException(what + ": " + zip_error_strerror(err));
}

// End-of-central-directory record with no entries: the whole of an empty zip.
constexpr std::array<uint8_t, 22> kEmptyZip = {0x50, 0x4B, 0x05, 0x06};

void Pack(const std::string& sourceIn, const std::string& target) {
    PathGuard::RequireUsable(sourceIn, "PackZip");
    PathGuard::RequireUsable(target, "PackZip");
    std::string source = sourceIn;
    while (source.size() > 1 && source.back() == '/') source.pop_back();

    std::error_code ec;
    if (fs::is_directory(target, ec))
        throw IOException("Could not create the archive '" + target + "': it is a folder");
    fs::remove(target, ec);
    if (ec) ThrowFs("Could not delete", target, ec);

    if (!fs::is_directory(source, ec)) throw DirectoryNotFoundError("Source folder does not exist: " + source);
    std::vector<std::string> files;
    for (fs::recursive_directory_iterator it(source, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code kind;
        if (it->is_regular_file(kind)) files.push_back(it->path().string());
    }
    if (ec) ThrowFs("Could not list the folder", source, ec);
    std::sort(files.begin(), files.end());

    // The old target is gone and libzip creates the new one only on close, so a
    // target inside the source is not listed; skip it anyway so that never changes.
    auto absolute = [](const std::string& p) {
        std::error_code aec;
        const fs::path a = fs::absolute(p, aec);
        return PathGuard::Normalize(aec ? p : a.string());
    };
    const std::string targetAbs = absolute(target);

    int code = 0;
    std::unique_ptr<zip_t, void (*)(zip_t*)> archive(zip_open(target.c_str(), ZIP_CREATE | ZIP_EXCL, &code),
                                                     zip_discard);
    if (!archive) {
        zip_error_t err;
        zip_error_init_with_code(&err, code);
        const std::string text = zip_error_strerror(&err);
        zip_error_fini(&err);
        throw IOException("Could not create the archive '" + target + "': " + text);
    }
    size_t added = 0;
    for (const std::string& file : files) {
        if (Util::IsIgnoreFile(file) || absolute(file) == targetAbs) continue;
        const std::string name = file.substr(source.size() + 1);
        // Entries stream from the file at close, stamped with its modification time.
        zip_source_t* src = zip_source_file(archive.get(), file.c_str(), 0, -1);
        if (!src) ThrowZip("Could not read '" + file + "'", zip_get_error(archive.get()));
        const zip_int64_t index = zip_file_add(archive.get(), name.c_str(), src, ZIP_FL_ENC_GUESS);
        if (index < 0) {
            zip_source_free(src);
            ThrowZip("Could not add '" + name + "'", zip_get_error(archive.get()));
        }
        if (zip_set_file_compression(archive.get(), static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 0) != 0)
            ThrowZip("Could not set deflate for '" + name + "'", zip_get_error(archive.get()));
        ++added;
    }
    if (added == 0) {
        // libzip drops an archive without entries instead of writing it.
        archive.reset();
        ReplaceFile(target, kEmptyZip.data(), kEmptyZip.size());
        return;
    }
    if (zip_close(archive.get()) != 0)
        ThrowZip("Could not write the archive '" + target + "'", zip_get_error(archive.get()));
    (void)archive.release();
}

}  // namespace

bool Util::IsIgnoreFile(const std::string& path) {
    if (path.starts_with('.')) return true;
    for (const char* part : {".idea", ".meta", ".vscode"})
        if (path.find(part) != std::string::npos) return true;
    // Unix-like systems count every name that begins with "." as hidden.
    std::string_view p = path;
    while (p.size() > 1 && p.back() == '/') p.remove_suffix(1);
    const size_t slash = p.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? p : p.substr(slash + 1);
    return name.starts_with('.');
}

void Util::PackZip(const std::string& source, const std::string& target) {
    Logged("PackZip", [&] { Pack(source, target); });
}

}  // namespace kelm::core
