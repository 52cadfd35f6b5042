// ResMgr: Lua module sources, and the Lua network archive with the protocol schema
// it carries.
#include <zip.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>

#include "core/EntranceUtil.h"
#include "core/PathGuard.h"
#include "core/Util.h"
#include "engine/device/Application.h"
#include "engine/log/Log.h"
#include "resources/ResMgr.h"

namespace kelm::resources {

namespace fs = std::filesystem;
using core::EntranceUtil;
using core::PathGuard;
using core::Util;
using engine::Application;
using engine::Log;

std::optional<Bytes> ResMgr::pbFile;

namespace {

// Entries are read in pieces so that memory follows what actually inflates, not
// what the archive claims.
constexpr size_t kReadChunk = size_t{64} << 10;

class ZipFail : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

bool IsFile(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

void WarnLoadFail(const std::string& prefix, const std::string& zipFullPath, const std::string& cause) {
    Log::Warning("load zip fail: " + prefix + " " + zipFullPath);
    Log::Info("  cause: " + cause);
}

struct ArchiveCloser {
    void operator()(zip_t* z) const { zip_discard(z); }
};
struct EntryCloser {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};

// The whole content of entry i; its stated size must be exactly what inflates.
Bytes ReadEntry(zip_t* archive, zip_uint64_t i, const std::string& name, zip_uint64_t stated) {
    std::unique_ptr<zip_file_t, EntryCloser> file(zip_fopen_index(archive, i, 0));
    if (!file) throw ZipFail("cannot open entry " + name + ": " + zip_strerror(archive));
    Bytes content;
    content.reserve(static_cast<size_t>(std::min<zip_uint64_t>(stated, kReadChunk)));
    while (content.size() < stated) {
        const size_t want = static_cast<size_t>(std::min<zip_uint64_t>(stated - content.size(), kReadChunk));
        const size_t have = content.size();
        content.resize(have + want);
        const zip_int64_t n = zip_fread(file.get(), content.data() + have, want);
        if (n < 0) throw ZipFail("cannot read entry " + name + ": " + zip_file_strerror(file.get()));
        content.resize(have + static_cast<size_t>(n));
        if (n == 0) break;
    }
    if (content.size() < stated)
        throw ZipFail("entry " + name + " states " + std::to_string(stated) + " bytes but holds " +
                      std::to_string(content.size()));
    // Reading on to the end lets libzip check the CRC, and shows a size that is too small.
    uint8_t extra = 0;
    const zip_int64_t more = zip_fread(file.get(), &extra, 1);
    if (more < 0) throw ZipFail("cannot read entry " + name + ": " + zip_file_strerror(file.get()));
    if (more > 0) throw ZipFail("entry " + name + " holds more than its stated " + std::to_string(stated) + " bytes");
    return content;
}

void ReadArchive(const std::string& prefix, const std::string& zipFullPath) {
    // Checked here so a missing file gives the one warning, not the reader's as well.
    if (!IsFile(zipFullPath)) throw ZipFail("no such file");
    const Bytes raw = EntranceUtil::ReadAllBytes(zipFullPath);
    const Bytes data = Util::Strip(raw);
    // libzip would take no bytes at all for an empty archive.
    if (data.empty()) throw ZipFail("the file is empty");

    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(data.data(), data.size(), 0, &error);
    if (!source) {
        const std::string why = zip_error_strerror(&error);
        zip_error_fini(&error);
        throw ZipFail("cannot read the bytes: " + why);
    }
    std::unique_ptr<zip_t, ArchiveCloser> archive(zip_open_from_source(source, ZIP_RDONLY, &error));
    if (!archive) {
        zip_source_free(source);
        const std::string why = zip_error_strerror(&error);
        zip_error_fini(&error);
        throw ZipFail("not a zip archive: " + why);
    }
    zip_error_fini(&error);

    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    if (count < 0) throw ZipFail("cannot count the entries");
    for (zip_uint64_t i = 0; i < static_cast<zip_uint64_t>(count); ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(archive.get(), i, 0, &st) != 0)
            throw ZipFail("cannot read entry " + std::to_string(i) + ": " + zip_strerror(archive.get()));
        if (!(st.valid & ZIP_STAT_NAME) || !st.name) throw ZipFail("entry " + std::to_string(i) + " has no name");
        std::string entryName = st.name;
        std::replace(entryName.begin(), entryName.end(), '\\', '/');
        const std::string name = prefix + entryName;
        if (!(st.valid & ZIP_STAT_SIZE)) throw ZipFail("entry " + name + " states no size");
        if (st.size > ResMgr::kMaxLuaZipEntry)
            throw ZipFail("entry " + name + " states " + std::to_string(st.size) + " bytes, more than the " +
                          std::to_string(ResMgr::kMaxLuaZipEntry) + " allowed");
        Bytes content = ReadEntry(archive.get(), i, name, st.size);
        if (name == ResMgr::kPbEntryName) ResMgr::pbFile = std::move(content);
    }
}

}  // namespace

Bytes ResMgr::GetLuaFile(const std::string& luaPath) {
    // The binding supplies this module itself; asking the bundles would only warn.
    if (luaPath == kLuaUtilModule) return {};
    return LoadTextBytes("LDt/" + luaPath + ".txt");
}

void ResMgr::UpdateNet(const std::string& content) {
    // Decoded in full first: bad text must leave the stored archive as it was.
    const Bytes archive = Util::FromBase64String(content);
    Util::WriteFile(PathGuard::JoinUnder(Application::persistentDataPath(), kLuaNetArchive), archive);
}

void ResMgr::doPreloadLua(const std::string& prefix, const std::string& relPath) {
    const std::string rel = "Lua/" + relPath;
    const std::string persistent = PathGuard::JoinUnder(Application::persistentDataPath(), rel);
    if (IsFile(persistent)) {
        loadLuaZip(prefix, persistent);
        return;
    }
    if (!EntranceUtil::IsInAppFileExists(rel)) return;
    const std::string inApp = PathGuard::JoinUnder(Application::streamingAssetsPath(), rel);
    if (Application::platform() == engine::RuntimePlatform::Android) {
        // There the copy lies packed inside the app package, where no file path reaches.
        WarnLoadFail(prefix, inApp, "the app package's copy cannot be read as a file on Android");
        return;
    }
    loadLuaZip(prefix, inApp);
}

void ResMgr::loadLuaZip(const std::string& prefix, const std::string& zipFullPath) {
    try {
        ReadArchive(prefix, zipFullPath);
    } catch (const std::exception& e) {
        WarnLoadFail(prefix, zipFullPath, e.what());
    }
}

std::optional<Bytes> ResMgr::GetPbFile() { return pbFile; }

}  // namespace kelm::resources
