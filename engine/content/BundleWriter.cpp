/*
 * Writes a bundle file: the caller's prefix bytes, then a zip whose first entry is a JSON header
 * with the format and the bundle name. WriteBundleFile checks the names, lets BuildZip make the
 * archive in one temporary file beside the target, joins prefix and archive in a second one and
 * renames that over the target. Only the rename touches the target path, so an earlier failure
 * leaves an existing file as it was. Helpers hand their error text up, and WriteBundleFile logs
 * it.
 */
#include <fcntl.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <cerrno>
#include <filesystem>
#include <set>
#include <system_error>

#include "engine/content/AssetBundle.h"
#include "engine/log/Log.h"

namespace kelm::engine {

namespace {

// DOS date of 1980-01-01, 00:00: a fixed time keeps equal input byte-identical.
constexpr zip_uint16_t kFixedDosDate = (0 << 9) | (1 << 5) | 1;
constexpr zip_uint16_t kFixedDosTime = 0;

// Call it right after the failed call, since later calls may overwrite errno.
std::string ErrnoText() { return std::error_code(errno, std::generic_category()).message(); }

// A file made next to the target; removed on scope exit unless it was renamed away.
struct TempFile {
    std::string path;
    int fd = -1;

    bool Create(const std::string& folder, const std::string& stem) {
        std::string tmpl = folder + "/." + stem + "-XXXXXX";
        // mkstemp replaces the X characters in place, so path is taken from tmpl only after it
        // succeeds. After a failure path stays empty and the destructor has nothing to remove.
        fd = mkstemp(tmpl.data());
        if (fd < 0) return false;
        path = tmpl;
        return true;
    }
    void CloseFd() {
        if (fd >= 0) ::close(fd);
        // Marks the descriptor as gone, so a second call cannot close a number the system has
        // since given to another file.
        fd = -1;
    }
    ~TempFile() {
        CloseFd();
        if (!path.empty()) ::unlink(path.c_str());
    }
};

// A write may take only part of the data: if 60 of 100 bytes go out, the loop goes on at byte 60
// with 40 left. A signal before any byte is written just repeats the call. Size 0 succeeds without
// a write, which covers an empty prefix.
bool WriteAll(int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Appends at the current position of toFd, so whatever was written there before stays in front.
// Error texts are built before close(in), which could change errno.
bool CopyFileInto(const std::string& from, int toFd, std::string* error) {
    int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        *error = "cannot reopen the built archive: " + ErrnoText();
        return false;
    }
    uint8_t buffer[64 * 1024];
    for (;;) {
        ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            *error = "cannot read the built archive: " + ErrnoText();
            ::close(in);
            return false;
        }
        if (n == 0) break;
        if (!WriteAll(toFd, buffer, static_cast<size_t>(n))) {
            *error = "write failed: " + ErrnoText();
            ::close(in);
            return false;
        }
    }
    ::close(in);
    return true;
}

bool AddEntry(zip_t* archive, const std::string& name, const uint8_t* data, size_t size, std::string* error) {
    // The final 0 means libzip neither copies nor frees the data. The bytes are read when the
    // archive is closed, so header and entries must stay alive and unchanged until zip_close
    // returns.
    zip_source_t* source = zip_source_buffer(archive, data, size, 0);
    if (!source) {
        *error = zip_strerror(archive);
        return false;
    }
    zip_int64_t index = zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        *error = "cannot add " + name + ": " + zip_strerror(archive);
        // The archive takes over the source only when the add succeeds; after a failure it is
        // still ours to free.
        zip_source_free(source);
        return false;
    }
    auto i = static_cast<zip_uint64_t>(index);
    if (zip_set_file_compression(archive, i, ZIP_CM_DEFLATE, 0) != 0 ||
        zip_file_set_dostime(archive, i, kFixedDosTime, kFixedDosDate, 0) != 0) {
        *error = "cannot set up " + name + ": " + zip_strerror(archive);
        return false;
    }
    return true;
}

// Builds the zip alone first: its offsets must start at 0, whatever prefix goes before it.
bool BuildZip(const std::string& zipPath, const std::string& header, const std::vector<BundleEntry>& entries,
              std::string* error) {
    int code = 0;
    zip_t* archive = zip_open(zipPath.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive) {
        zip_error_t ze;
        zip_error_init_with_code(&ze, code);
        *error = std::string("cannot create the archive: ") + zip_error_strerror(&ze);
        zip_error_fini(&ze);
        return false;
    }
    // The header goes in first, so it has index 0. The loop stops at the first entry that fails,
    // keeping that entry's error text.
    bool ok =
        AddEntry(archive, kBundleHeaderEntry, reinterpret_cast<const uint8_t*>(header.data()), header.size(), error);
    for (size_t i = 0; ok && i < entries.size(); ++i)
        ok = AddEntry(archive, entries[i].name, entries[i].bytes.data(), entries[i].bytes.size(), error);
    if (!ok) {
        zip_discard(archive);
        return false;
    }
    // The compressing and writing happen here, so a full disk can show up as late as this. A
    // failed close leaves the archive open, and zip_discard must release it.
    if (zip_close(archive) != 0) {
        *error = std::string("cannot finish the archive: ") + zip_strerror(archive);
        zip_discard(archive);
        return false;
    }
    return true;
}

}  // namespace

bool WriteBundleFile(const std::string& path, const std::string& bundleName, const Bytes& prefix,
                     const std::vector<BundleEntry>& entries) {
    auto fail = [&](const std::string& reason) {
        Log::ErrorF("cannot write bundle {0}: {1}", path, reason);
        return false;
    };
    // All names are checked before any file is created, so a rejected bundle leaves nothing on
    // disk.
    if (bundleName.empty()) return fail("the bundle name is empty");
    std::set<std::string> seen;
    for (const auto& e : entries) {
        if (e.name.empty()) return fail("an entry has an empty name");
        if (e.name == kBundleHeaderEntry)
            return fail(std::string("the entry name ") + kBundleHeaderEntry + " is reserved");
        if (!seen.insert(e.name).second) return fail("duplicate entry " + e.name);
    }

    std::filesystem::path target(path);
    // For "out/a.bundle" the folder is "out" and the stem "a.bundle"; a bare "a.bundle" uses ".".
    // Temporary files go in the target's own folder because rename cannot cross file systems.
    std::string folder = target.parent_path().empty() ? std::string(".") : target.parent_path().string();
    std::string stem = target.filename().string();
    if (stem.empty()) return fail("the path names no file");

    nlohmann::json headerJson = {{"format", kBundleFormat}, {"name", bundleName}};
    std::string header = headerJson.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);

    TempFile zipFile;
    if (!zipFile.Create(folder, stem + ".zip"))
        return fail("cannot create a temporary file in " + folder + ": " + ErrnoText());
    zipFile.CloseFd();  // libzip writes it by name
    std::string error;
    if (!BuildZip(zipFile.path, header, entries, &error)) return fail(error);

    TempFile out;
    if (!out.Create(folder, stem + ".tmp"))
        return fail("cannot create a temporary file in " + folder + ": " + ErrnoText());
    if (!WriteAll(out.fd, prefix.data(), prefix.size())) return fail("write failed: " + ErrnoText());
    if (!CopyFileInto(zipFile.path, out.fd, &error)) return fail(error);
    // mkstemp creates files only their owner can read; this opens the finished bundle to other
    // readers.
    if (::fchmod(out.fd, 0644) != 0) return fail("cannot set permissions: " + ErrnoText());
    // The data must reach the disk before the rename, or a crash could leave the new name on
    // incomplete content.
    if (::fsync(out.fd) != 0) return fail("fsync failed: " + ErrnoText());
    if (::close(out.fd) != 0) {
        // The descriptor counts as spent even when close fails, so the destructor must not close
        // it again.
        out.fd = -1;
        return fail("close failed: " + ErrnoText());
    }
    out.fd = -1;
    if (::rename(out.path.c_str(), path.c_str()) != 0) return fail("cannot replace the file: " + ErrnoText());
    out.path.clear();  // renamed: nothing left to remove

    // Make the rename itself durable; failing here loses nothing already written.
    int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

}  // namespace kelm::engine
