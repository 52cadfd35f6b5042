// Util: files and folders.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <random>
#include <system_error>
#include <vector>

#include "core/PathGuard.h"
#include "core/Util.h"
#include "core/UtilInternal.h"

namespace kelm::core {

namespace fs = std::filesystem;
using engine::Bytes;
using engine::FileMode;
using engine::FileStream;
using engine::IOException;

using detail::DecodeUtf16;
using detail::DecodeUtf32;
using detail::Logged;
using detail::ReplaceFile;
using detail::SanitizeUtf8;
using detail::ThrowFs;

[[noreturn]] void detail::ThrowFs(const std::string& what, const std::string& path, const std::error_code& ec) {
    throw IOException(what + " '" + path + "': " + ec.message());
}

namespace {

Bytes ReadAllBytes(const std::string& path) {
    FileStream in(path, FileMode::Read);
    const int64_t length = in.Length();
    Bytes data(static_cast<size_t>(std::max<int64_t>(length, 0)));
    size_t have = 0;
    for (;;) {
        if (have == data.size()) data.resize(std::max<size_t>(data.size() * 2, 4096));  // the file grew
        const size_t n = in.Read(data.data() + have, data.size() - have);
        if (n == 0) break;
        have += n;
    }
    data.resize(have);
    return data;
}

void EnsureFolderOf(const std::string& path) {
    const fs::path dir = fs::path(path).parent_path();
    if (dir.empty()) throw UtilError("EnsureHaveDir: the path has no folder part: '" + path + "'");
    std::error_code ec;
    if (fs::is_directory(dir, ec)) return;
    fs::create_directories(dir, ec);
    if (ec) ThrowFs("Could not create the folder", dir.string(), ec);
}

std::string TempSuffix() {
    static thread_local std::mt19937_64 rng{(uint64_t{std::random_device{}()} << 32) ^ std::random_device{}() ^
                                            static_cast<uint64_t>(::getpid())};
    static const char* hex = "0123456789abcdef";
    uint64_t v = rng();
    std::string s(16, '0');
    for (char& c : s) {
        c = hex[v & 15];
        v >>= 4;
    }
    return s;
}

}  // namespace

// Readers never see a half-written file: write a hidden temp file beside the
// target, sync it, then rename it over the target.
void detail::ReplaceFile(const std::string& path, const uint8_t* data, size_t size) {
    const fs::path target(path);
    const std::string name = target.filename().string();
    if (name.empty() || name == "." || name == "..")
        throw IOException("Could not write '" + path + "': the path names a folder");
    fs::path dir = target.parent_path();
    if (dir.empty()) dir = ".";

    // Keep the temp name within NAME_MAX.
    const std::string temp = (dir / ("." + name.substr(0, 200) + ".tmp-" + TempSuffix())).string();
    {
        FileStream out(temp, FileMode::CreateNew);
        try {
            out.Write(data, size);
            out.FlushToDisk();
            out.Close();
        } catch (...) {
            ::unlink(temp.c_str());
            throw;
        }
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        const int err = errno;
        ::unlink(temp.c_str());
        throw IOException("Could not replace '" + path + "': " + std::strerror(err));
    }
    // Make the rename itself durable; a failure here cannot undo anything.
    const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
}

namespace {

void WriteAtomically(const std::string& path, const uint8_t* data, size_t size, const char* member) {
    PathGuard::RequireUsable(path, member);
    EnsureFolderOf(path);
    ReplaceFile(path, data, size);
}

void DeleteFolder(const std::string& path) {
    PathGuard::RequireUsable(path, "DeleteDir");
    std::error_code ec;
    if (!fs::is_directory(path, ec)) return;
    fs::remove_all(path, ec);
    if (ec) ThrowFs("Could not delete the folder", path, ec);
}

void CopyFolder(const fs::path& source, const fs::path& target, const fs::path& topTarget) {
    std::error_code ec;
    if (!fs::is_directory(source, ec))
        throw DirectoryNotFoundError("Source directory does not exist or could not be found: " + source.string());

    // Listed before the target is created, so a target directly inside the
    // source is not among them.
    std::vector<fs::path> folders, files;
    for (fs::directory_iterator it(source, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code kind;
        (it->is_directory(kind) ? folders : files).push_back(it->path());
    }
    if (ec) ThrowFs("Could not list the folder", source.string(), ec);
    std::sort(folders.begin(), folders.end());
    std::sort(files.begin(), files.end());

    if (!fs::is_directory(target, ec)) {
        fs::create_directories(target, ec);
        if (ec) ThrowFs("Could not create the folder", target.string(), ec);
    }
    for (const fs::path& f : files) {
        const fs::path to = target / f.filename();
        fs::copy_file(f, to, fs::copy_options::none, ec);
        if (ec) throw IOException("Could not copy '" + f.string() + "' to '" + to.string() + "': " + ec.message());
    }
    for (const fs::path& d : folders) {
        // The target may lie deeper inside the source; never copy it into itself.
        std::error_code same;
        if (fs::equivalent(d, topTarget, same)) continue;
        CopyFolder(d, target / d.filename(), topTarget);
    }
}

}  // namespace

int64_t Util::fileSize(const std::string& path) {
    return Logged("fileSize", [&]() -> int64_t {
        if (path.find('\0') != std::string::npos) throw IOException("Could not find file '" + path + "': NUL in path");
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0) {
            const int err = errno;
            throw IOException("Could not find file '" + path + "': " + std::strerror(err));
        }
        if (S_ISDIR(st.st_mode)) throw IOException("Could not get the size of '" + path + "': it is a folder");
        return static_cast<int64_t>(st.st_size);
    });
}

std::string Util::GetFileText(const std::string& path) {
    return Logged("GetFileText", [&] {
        const Bytes data = ReadAllBytes(path);
        const uint8_t* p = data.data();
        const size_t n = data.size();
        auto starts = [&](std::initializer_list<uint8_t> bom) {
            return n >= bom.size() && std::equal(bom.begin(), bom.end(), p);
        };
        if (starts({0xFF, 0xFE, 0x00, 0x00})) return DecodeUtf32(p + 4, n - 4, false);
        if (starts({0x00, 0x00, 0xFE, 0xFF})) return DecodeUtf32(p + 4, n - 4, true);
        if (starts({0xFF, 0xFE})) return DecodeUtf16(p + 2, n - 2, false);
        if (starts({0xFE, 0xFF})) return DecodeUtf16(p + 2, n - 2, true);
        const size_t skip = starts({0xEF, 0xBB, 0xBF}) ? 3 : 0;
        return SanitizeUtf8(std::string(data.begin() + static_cast<std::ptrdiff_t>(skip), data.end()));
    });
}

void Util::EnsureHaveDir(const std::string& path) {
    Logged("EnsureHaveDir", [&] { EnsureFolderOf(path); });
}

void Util::WriteFile(const std::string& path, std::span<const uint8_t> bytes) {
    Logged("WriteFile", [&] { WriteAtomically(path, bytes.data(), bytes.size(), "WriteFile"); });
}

void Util::WriteTextFile(const std::string& path, std::string_view text) {
    Logged("WriteTextFile",
           [&] { WriteAtomically(path, reinterpret_cast<const uint8_t*>(text.data()), text.size(), "WriteTextFile"); });
}

void Util::DeleteDir(const std::string& path) {
    Logged("DeleteDir", [&] { DeleteFolder(path); });
}

void Util::DirectoryCopy(const std::string& sourceDirName, const std::string& destDirName) {
    Logged("DirectoryCopy", [&] {
        PathGuard::RequireUsable(sourceDirName, "DirectoryCopy");
        PathGuard::RequireUsable(destDirName, "DirectoryCopy");
        CopyFolder(sourceDirName, destDirName, destDirName);
    });
}

}  // namespace kelm::core
