#include "kelm-pack/Packer.h"

#include "kelm-pack/VersionList.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>
#include <zip.h>

#include "core/Util.h"
#include "engine/codeunits/CodeUnits.h"
#include "engine/log/Log.h"
#include "engine/assets/Resources.h"
#include "engine/assets/Texture2D.h"
#include "resources/ResMgr.h"

namespace kelm::tools {

namespace fs = std::filesystem;
using engine::AssetKind;
using engine::Bytes;
using resources::ResMgr;

namespace {

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

std::string Extension(const std::string& path) {
    size_t slash = path.rfind('/');
    size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
    return Lower(path.substr(dot));
}

bool IsJsonKind(AssetKind k) {
    switch (k) {
        case AssetKind::Atlas:
        case AssetKind::Material:
        case AssetKind::Data:
        case AssetKind::RenderTexture:
        case AssetKind::Skeleton:
        case AssetKind::Template:
        case AssetKind::Scene: return true;
        default: return false;
    }
}

std::optional<Bytes> ReadWhole(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    std::string s = ss.str();
    return Bytes(s.begin(), s.end());
}

// Replaces every {"$asset": "<path>"} by {"$asset": [bundle, kind, name]}, collecting the bundles.
bool ResolveRefs(nlohmann::json& node, const std::map<std::string, AssetLocation>& byPath,
                 std::set<std::string>& bundles, std::string* error) {
    if (node.is_object()) {
        if (node.size() == 1 && node.contains("$asset")) {
            auto& v = node["$asset"];
            if (v.is_string()) {
                auto it = byPath.find(Lower(v.get<std::string>()));
                if (it == byPath.end()) {
                    *error = "reference to a missing asset: " + v.get<std::string>();
                    return false;
                }
                const AssetLocation& loc = it->second;
                v = nlohmann::json::array({loc.bundle, engine::AssetKindName(loc.kind), loc.name});
                bundles.insert(loc.bundle);
                return true;
            }
            if (v.is_array() && v.size() == 3 && v[0].is_string()) {
                bundles.insert(v[0].get<std::string>());
                return true;
            }
            *error = "malformed $asset reference: " + v.dump();
            return false;
        }
        for (auto& [k, child] : node.items())
            if (!ResolveRefs(child, byPath, bundles, error)) return false;
    } else if (node.is_array()) {
        for (auto& child : node)
            if (!ResolveRefs(child, byPath, bundles, error)) return false;
    }
    return true;
}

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

bool AddEntry(std::vector<engine::BundleEntry>& list, const std::string& bundle, const std::string& entry, Bytes bytes,
              const std::string& path, std::string* error) {
    for (const auto& e : list)
        if (e.name == entry) {
            *error = "two assets of " + bundle + " land on the entry " + entry + " (" + path + ")";
            return false;
        }
    list.push_back({entry, std::move(bytes)});
    return true;
}

// Every image also gives a sprite of the whole image: pivot in the centre, 100 pixels per unit.
std::optional<Bytes> WholeImageSprite(const std::string& name, const Bytes& image, std::string* error) {
    // Decoded with the runtime's own decoder, so what packs is what loads.
    engine::Texture2D probe(1, 1, engine::TextureFormat::RGBA32, false);
    if (!probe.LoadImage(image)) {
        *error = "not a PNG or JPEG image the runtime can load";
        return std::nullopt;
    }
    const int w = probe.width(), h = probe.height();
    nlohmann::json sprite = {{"texture", name},
                             {"rect", {0, 0, w, h}},
                             {"pivot", {0.5, 0.5}},
                             {"pixelsPerUnit", 100}};
    std::string text = sprite.dump();
    return Bytes(text.begin(), text.end());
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

std::optional<AssetKind> KindForPath(const std::string& path) {
    static const std::map<std::string, AssetKind> table = {
        {".txt", AssetKind::Text},         {".bytes", AssetKind::Text},
        {".json", AssetKind::Text},        {".lua", AssetKind::Text},
        {".png", AssetKind::Texture},      {".jpg", AssetKind::Texture},
        {".jpeg", AssetKind::Texture},     {".spriteatlas", AssetKind::Atlas},
        {".ttf", AssetKind::Font},         {".otf", AssetKind::Font},
        {".wav", AssetKind::Clip},         {".mat", AssetKind::Material},
        {".asset", AssetKind::Data},       {".rendertexture", AssetKind::RenderTexture},
        {".skel", AssetKind::Skeleton},    {".template", AssetKind::Template},
        {".scene", AssetKind::Scene},
    };
    auto it = table.find(Extension(path));
    if (it == table.end()) return std::nullopt;
    return it->second;
}

std::optional<AssetLocation> Locate(const std::string& path, std::string* error) {
    auto kind = KindForPath(path);
    AssetLocation loc;
    loc.path = path;
    loc.kind = kind.value_or(AssetKind::Text);
    try {
        loc.bundle = ResMgr::GetBundleName(path);
    } catch (const std::exception& e) {
        if (error) *error = "no bundle name for " + path + ": " + e.what();
        return std::nullopt;
    }
    loc.name = ResMgr::pathToAbName(path);
    if (loc.kind == AssetKind::Template) loc.name += ".template";
    return loc;
}

std::map<std::string, std::vector<std::string>> Packer::Closure(
    const std::map<std::string, std::vector<std::string>>& direct) {
    std::map<std::string, std::vector<std::string>> out;
    for (const auto& [bundle, deps] : direct) {
        std::vector<std::string> order;
        std::set<std::string> seen{bundle};
        std::vector<std::string> stack;
        auto pushSorted = [&](const std::string& from) {
            auto it = direct.find(from);
            if (it == direct.end()) return;
            std::vector<std::string> d(it->second.begin(), it->second.end());
            std::sort(d.begin(), d.end());
            for (auto r = d.rbegin(); r != d.rend(); ++r) stack.push_back(*r);
        };
        pushSorted(bundle);
        while (!stack.empty()) {
            std::string b = stack.back();
            stack.pop_back();
            if (!seen.insert(b).second) continue;
            order.push_back(b);
            pushSorted(b);
        }
        out[bundle] = std::move(order);
    }
    return out;
}

PackResult Packer::Build(const std::string& contentDir, const std::string& outDir, const PackOptions& options) {
    PackResult result;
    fs::path root = fs::path(contentDir) / "BundleResources";
    std::error_code ec;
    if (!fs::is_directory(root, ec)) {
        result.error = "no BundleResources folder in " + contentDir;
        return result;
    }

    // Every asset, by its lower-cased path, so references resolve case-insensitively.
    std::map<std::string, AssetLocation> byPath;
    struct Item {
        fs::path file;
        AssetLocation loc;
        bool builtin;
    };
    std::vector<Item> assets;
    auto collect = [&](const fs::path& dir, bool builtin) -> bool {
        std::vector<fs::path> files;
        for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec))
            if (it->is_regular_file()) files.push_back(it->path());
        if (ec) {
            result.error = "cannot list " + dir.string() + ": " + ec.message();
            return false;
        }
        std::sort(files.begin(), files.end());
        for (const auto& f : files) {
            std::string rel = fs::relative(f, dir).generic_string();
            if (core::Util::IsIgnoreFile(rel)) continue;
            auto kind = KindForPath(rel);
            if (!kind) {
                result.skipped.push_back(rel);
                continue;
            }
            if (builtin) {
                AssetLocation loc{rel, engine::Resources::kBundleName, *kind, engine::Resources::AssetNameFor(*kind, rel)};
                assets.push_back({f, loc, true});
                continue;
            }
            std::string err;
            auto loc = Locate(rel, &err);
            if (!loc) {
                result.error = err;
                return false;
            }
            byPath[Lower(rel)] = *loc;
            assets.push_back({f, *loc, false});
        }
        return true;
    };
    if (!collect(root, false)) return result;
    fs::path builtinRoot = fs::path(contentDir) / "Resources";
    if (fs::is_directory(builtinRoot, ec) && !collect(builtinRoot, true)) return result;

    std::map<std::string, std::vector<engine::BundleEntry>> bundles;
    std::vector<engine::BundleEntry> builtinEntries;
    std::map<std::string, std::vector<std::string>> direct;
    for (auto& [file, loc, builtin] : assets) {
        auto bytes = ReadWhole(file);
        if (!bytes) {
            result.error = "cannot read " + file.string();
            return result;
        }
        std::vector<std::string> builtinDeps;
        auto& deps = builtin ? builtinDeps : direct[loc.bundle];
        if (IsJsonKind(loc.kind)) {
            nlohmann::json doc = nlohmann::json::parse(bytes->begin(), bytes->end(), nullptr, false);
            if (doc.is_discarded()) {
                result.error = "invalid JSON in " + loc.path;
                return result;
            }
            std::set<std::string> refs;
            std::string err;
            if (!ResolveRefs(doc, byPath, refs, &err)) {
                result.error = loc.path + ": " + err;
                return result;
            }
            for (const auto& r : refs)
                if (r != loc.bundle && std::find(deps.begin(), deps.end(), r) == deps.end()) deps.push_back(r);
            std::string text = doc.dump(1);
            bytes = Bytes(text.begin(), text.end());
        }
        std::optional<Bytes> sprite;
        if (loc.kind == AssetKind::Texture) {
            std::string err;
            sprite = WholeImageSprite(loc.name, *bytes, &err);
            if (!sprite) {
                result.error = loc.path + ": " + err;
                return result;
            }
        }
        auto& list = builtin ? builtinEntries : bundles[loc.bundle];
        if (!AddEntry(list, loc.bundle, loc.entry(), std::move(*bytes), loc.path, &result.error)) return result;
        if (sprite &&
            !AddEntry(list, loc.bundle, engine::BundleEntryName(AssetKind::Sprite, loc.name), std::move(*sprite),
                      loc.path, &result.error))
            return result;
    }
    if (bundles.count(options.platform)) {
        result.error = "a bundle is named like the manifest bundle: " + options.platform;
        return result;
    }

    fs::path bundleDir = fs::path(outDir) / "Bundles";
    size_t total = bundles.size() + 1, done = 0;
    for (const auto& [name, entries] : bundles) {
        fs::path target = bundleDir / name;
        fs::create_directories(target.parent_path(), ec);
        if (!engine::WriteBundleFile(target.string(), name, core::Util::NameBytes(name), entries)) {
            result.error = "cannot write bundle " + name;
            return result;
        }
        for (const auto& e : entries) result.entries[name].push_back(e.name);
        if (options.progress) options.progress(++done, total, name);
    }

    result.dependencies = Closure(direct);
    std::vector<std::pair<std::string, std::vector<std::string>>> table(result.dependencies.begin(),
                                                                        result.dependencies.end());
    std::string manifest = engine::AssetBundleManifest::ToJson(table);
    fs::create_directories(bundleDir, ec);
    if (!engine::WriteBundleFile((bundleDir / options.platform).string(), options.platform,
                                 core::Util::NameBytes(options.platform),
                                 {{"manifest/manifest", Bytes(manifest.begin(), manifest.end())}})) {
        result.error = "cannot write the manifest bundle " + options.platform;
        return result;
    }
    if (options.progress) options.progress(++done, total, options.platform);

    if (!builtinEntries.empty()) {
        fs::path target = fs::path(outDir) / engine::Resources::kBundleFile;
        fs::create_directories(target.parent_path(), ec);
        if (!engine::WriteBundleFile(target.string(), engine::Resources::kBundleName, {}, builtinEntries)) {
            result.error = "cannot write the built-in resources";
            return result;
        }
        for (const auto& e : builtinEntries) result.builtin.push_back(e.name);
    }

    std::string err;
    if (!CopyTextFile(fs::path(contentDir) / "version.txt", fs::path(outDir) / "version.txt", true, &err) ||
        !CopyTextFile(fs::path(contentDir) / "stage.txt", fs::path(outDir) / "stage.txt", false, &err)) {
        result.error = err;
        return result;
    }
    if (!WriteLuaArchive(contentDir, outDir, &result.luaArchive, &result.error)) return result;
    if (!WriteScenes(contentDir, outDir, &result.scenes, &result.error)) return result;
    if (!WriteCodeUnits(outDir, options, &result.error)) return result;
    if (!VersionList::WriteForApp(outDir, options.onDemand, &result.version, &result.error)) return result;
    result.ok = true;
    return result;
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

}  // namespace kelm::tools
