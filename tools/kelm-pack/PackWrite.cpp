// Write: the app folder from the resolved bundles, with the manifest, the built-in
// resources, the version files, the Lua network archive, the boot scenes and the code units.
#include <nlohmann/json.hpp>
#include <zip.h>

#include <algorithm>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "core/Util.h"
#include "engine/assets/Resources.h"
#include "engine/codeunits/CodeUnits.h"
#include "hotupdate/ListSignature.h"
#include "kelm-pack/PackStages.h"
#include "kelm-pack/SigningKey.h"
#include "kelm-pack/VersionList.h"
#include "resources/ResMgr.h"

namespace kelm::tools {

namespace fs = std::filesystem;
using engine::Bytes;
using pack::ReadWhole;
using resources::ResMgr;

namespace {

bool CopyTextFile(const fs::path& from, const fs::path& to, bool trimLineEnd, std::string* error) {
    auto bytes = ReadWhole(from);
    if (!bytes) return true;  // optional
    if (trimLineEnd)
        while (!bytes->empty() && (bytes->back() == '\n' || bytes->back() == '\r')) bytes->pop_back();
    try {
        core::Util::WriteFile(to.string(), *bytes);
    } catch (const std::exception& e) {
        *error = "cannot write " + to.string() + ": " + e.what();
        return false;
    }
    return true;
}

bool WriteInto(const fs::path& target, const Bytes& bytes, std::string* error) {
    return Packer::WriteOutput(target.string(), bytes, error);
}

// A plain file name: no folders, nothing that leaves the target folder.
bool IsPlainName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos;
}

bool WriteScenes(const std::string& contentDir, const std::string& outDir, std::vector<std::string>* names,
                 std::string* error) {
    const fs::path dir = fs::path(contentDir) / "Scenes";
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return true;
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(dir, ec))
        if (e.is_regular_file() && e.path().extension() == ".scene") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    for (const auto& f : files) {
        auto bytes = ReadWhole(f);
        if (!bytes) {
            *error = "cannot read " + f.string();
            return false;
        }
        if (nlohmann::json::parse(bytes->begin(), bytes->end(), nullptr, false).is_discarded()) {
            *error = "invalid JSON in scene " + f.filename().string();
            return false;
        }
        if (!WriteInto(fs::path(outDir) / "Scenes" / f.filename(), *bytes, error)) return false;
        names->push_back(f.stem().string());
    }
    return true;
}

bool WriteCodeUnits(const std::string& outDir, const PackOptions& options, std::string* error) {
    const fs::path bundles = fs::path(outDir) / "Bundles";
    for (const auto& [name, file] : options.assemblies) {
        if (!IsPlainName(name)) {
            *error = "bad code unit name: " + name;
            return false;
        }
        auto bytes = ReadWhole(file);
        if (!bytes) {
            *error = "cannot read code unit " + name + " from " + file;
            return false;
        }
        if (!WriteInto(bundles / "assembly" / name, *bytes, error)) return false;
    }
    for (const auto& name : options.metadata) {
        if (!IsPlainName(name)) {
            *error = "bad metadata name: " + name;
            return false;
        }
        if (!WriteInto(bundles / "metadata" / name, Packer::MetadataBytes(name), error)) return false;
    }
    return true;
}

// ---- the Lua network archive ----

// DOS date of 1980-01-01, 00:00, as the bundle writer stamps its entries: equal input
// gives equal bytes.
constexpr zip_uint16_t kLuaEntryDosDate = (0 << 9) | (1 << 5) | 1;
constexpr zip_uint16_t kLuaEntryDosTime = 0;
// End-of-central-directory record alone: libzip writes nothing for an archive without
// entries.
const Bytes kEmptyZip = {0x50, 0x4B, 0x05, 0x06, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

struct LuaFile {
    std::string name;
    Bytes bytes;
};

std::string ZipErrorText(zip_error_t* error) {
    std::string text = zip_error_strerror(error);
    zip_error_fini(error);
    return text;
}

// The zip in memory. Buffer sources have a known size, so libzip puts the sizes into
// each local header (written again after the data) and needs no data descriptor.
std::optional<Bytes> ZipInMemory(const std::vector<LuaFile>& files, std::string* error) {
    if (files.empty()) return kEmptyZip;
    zip_error_t ze;
    zip_error_init(&ze);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &ze);
    if (!buffer) {
        *error = "cannot start the Lua archive: " + ZipErrorText(&ze);
        return std::nullopt;
    }
    zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &ze);
    if (!archive) {
        zip_source_free(buffer);
        *error = "cannot start the Lua archive: " + ZipErrorText(&ze);
        return std::nullopt;
    }
    zip_error_fini(&ze);
    // Kept past zip_close, which writes into it and then lets go of the archive's reference.
    zip_source_keep(buffer);
    std::unique_ptr<zip_source_t, void (*)(zip_source_t*)> hold(buffer, zip_source_free);

    for (const auto& f : files) {
        zip_source_t* src = zip_source_buffer(archive, f.bytes.data(), f.bytes.size(), 0);
        const zip_int64_t index = src ? zip_file_add(archive, f.name.c_str(), src, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            if (src) zip_source_free(src);
            *error = "cannot add " + f.name + " to the Lua archive: " + zip_strerror(archive);
            zip_discard(archive);
            return std::nullopt;
        }
        const auto i = static_cast<zip_uint64_t>(index);
        if (zip_set_file_compression(archive, i, ZIP_CM_DEFLATE, 0) != 0 ||
            zip_file_set_dostime(archive, i, kLuaEntryDosTime, kLuaEntryDosDate, 0) != 0) {
            *error = "cannot set up " + f.name + " in the Lua archive: " + zip_strerror(archive);
            zip_discard(archive);
            return std::nullopt;
        }
    }
    if (zip_close(archive) != 0) {
        *error = std::string("cannot finish the Lua archive: ") + zip_strerror(archive);
        zip_discard(archive);
        return std::nullopt;
    }

    if (zip_source_open(buffer) != 0) {
        *error = std::string("cannot read back the Lua archive: ") + zip_error_strerror(zip_source_error(buffer));
        return std::nullopt;
    }
    Bytes out;
    uint8_t chunk[64 * 1024];
    for (;;) {
        const zip_int64_t n = zip_source_read(buffer, chunk, sizeof chunk);
        if (n < 0) {
            *error = std::string("cannot read back the Lua archive: ") + zip_error_strerror(zip_source_error(buffer));
            zip_source_close(buffer);
            return std::nullopt;
        }
        if (n == 0) break;
        out.insert(out.end(), chunk, chunk + n);
    }
    zip_source_close(buffer);
    return out;
}

}  // namespace

bool Packer::WriteLuaArchive(const std::string& contentDir, const std::string& outDir,
                             std::vector<std::string>* entries, std::string* error) {
    const fs::path content(contentDir);
    const fs::path root = content / "Lua";
    std::error_code ec;
    if (!fs::is_directory(root, ec)) return true;

    std::vector<fs::path> paths;
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (it->is_regular_file()) paths.push_back(it->path());
    if (ec) {
        *error = "cannot list " + root.string() + ": " + ec.message();
        return false;
    }
    std::sort(paths.begin(), paths.end());

    std::vector<LuaFile> files;
    for (const auto& p : paths) {
        std::string name = fs::relative(p, content).generic_string();
        if (core::Util::IsIgnoreFile(name)) continue;
        // The client refuses larger entries; better to stop here than ship them.
        const auto size = fs::file_size(p, ec);
        if (ec) {
            *error = "cannot read " + p.string() + ": " + ec.message();
            return false;
        }
        if (size > ResMgr::kMaxLuaZipEntry) {
            *error = name + " has " + std::to_string(size) + " bytes; the client reads at most " +
                     std::to_string(ResMgr::kMaxLuaZipEntry) + " per entry of the Lua archive";
            return false;
        }
        auto bytes = ReadWhole(p);
        if (!bytes) {
            *error = "cannot read " + p.string();
            return false;
        }
        files.push_back({std::move(name), std::move(*bytes)});
    }

    auto zip = ZipInMemory(files, error);
    if (!zip) return false;
    const fs::path target = fs::path(outDir) / ResMgr::kLuaNetArchive;
    try {
        core::Util::WriteFile(target.string(), core::Util::Escape(*zip));
    } catch (const std::exception& e) {
        *error = "cannot write " + target.string() + ": " + e.what();
        return false;
    }
    if (entries) {
        entries->clear();
        for (const auto& f : files) entries->push_back(f.name);
    }
    return true;
}

bool Packer::WriteOutput(const std::string& target, const Bytes& bytes, std::string* error) {
    std::error_code ec;
    fs::create_directories(fs::path(target).parent_path(), ec);
    try {
        core::Util::WriteFile(target, bytes);
    } catch (const std::exception& e) {
        *error = "cannot write " + target + ": " + e.what();
        return false;
    }
    return true;
}

Bytes Packer::MetadataBytes(const std::string& unitName) {
    Bytes b(engine::kMetadataMagic, engine::kMetadataMagic + sizeof engine::kMetadataMagic - 1);
    const auto n = static_cast<uint16_t>(unitName.size());
    b.push_back(static_cast<uint8_t>(n & 0xff));
    b.push_back(static_cast<uint8_t>(n >> 8));
    b.insert(b.end(), unitName.begin(), unitName.end());
    return b;
}

namespace pack {

// The version list's signature beside it and the public key in the app folder.
bool SignApp(const std::string& outDir, const PackOptions& options, PackResult& result) {
    if (options.signingKey.empty()) return true;
    const auto key = SigningKey::Load(options.signingKey, &result.error);
    if (!key) return false;
    const fs::path list = fs::path(outDir) / "Bundles" / ("version_list_" + result.version);
    const std::string& pub = key->publicKeyPem();
    return key->SignFile(list.string(), &result.error) &&
           WriteInto(fs::path(outDir) / hotupdate::ListSignature::kPublicKeyFile, Bytes(pub.begin(), pub.end()),
                     &result.error);
}

bool Write(const std::string& contentDir, const std::string& outDir, const PackOptions& options,
           const Resolved& resolved, PackResult& result) {
    const auto& bundles = resolved.bundles;
    if (bundles.count(options.platform)) {
        result.error = "a bundle is named like the manifest bundle: " + options.platform;
        return false;
    }

    std::error_code ec;
    fs::path bundleDir = fs::path(outDir) / "Bundles";
    size_t total = bundles.size() + 1, done = 0;
    for (const auto& [name, entries] : bundles) {
        fs::path target = bundleDir / name;
        fs::create_directories(target.parent_path(), ec);
        if (!engine::WriteBundleFile(target.string(), name, core::Util::NameBytes(name), entries)) {
            result.error = "cannot write bundle " + name;
            return false;
        }
        for (const auto& e : entries) result.entries[name].push_back(e.name);
        if (options.progress) options.progress(++done, total, name);
    }

    result.dependencies = resolved.dependencies;
    std::vector<std::pair<std::string, std::vector<std::string>>> table(result.dependencies.begin(),
                                                                        result.dependencies.end());
    std::string manifest = engine::AssetBundleManifest::ToJson(table);
    fs::create_directories(bundleDir, ec);
    if (!engine::WriteBundleFile((bundleDir / options.platform).string(), options.platform,
                                 core::Util::NameBytes(options.platform),
                                 {{"manifest/manifest", Bytes(manifest.begin(), manifest.end())}})) {
        result.error = "cannot write the manifest bundle " + options.platform;
        return false;
    }
    if (options.progress) options.progress(++done, total, options.platform);

    if (!resolved.builtin.empty()) {
        fs::path target = fs::path(outDir) / engine::Resources::kBundleFile;
        fs::create_directories(target.parent_path(), ec);
        if (!engine::WriteBundleFile(target.string(), engine::Resources::kBundleName, {}, resolved.builtin)) {
            result.error = "cannot write the built-in resources";
            return false;
        }
        for (const auto& e : resolved.builtin) result.builtin.push_back(e.name);
    }

    std::string err;
    if (!CopyTextFile(fs::path(contentDir) / "version.txt", fs::path(outDir) / "version.txt", true, &err) ||
        !CopyTextFile(fs::path(contentDir) / "stage.txt", fs::path(outDir) / "stage.txt", false, &err)) {
        result.error = err;
        return false;
    }
    return Packer::WriteLuaArchive(contentDir, outDir, &result.luaArchive, &result.error) &&
           WriteScenes(contentDir, outDir, &result.scenes, &result.error) &&
           WriteCodeUnits(outDir, options, &result.error) &&
           VersionList::WriteForApp(outDir, options.onDemand, &result.version, &result.error) &&
           SignApp(outDir, options, result);
}

}  // namespace pack

}  // namespace kelm::tools
