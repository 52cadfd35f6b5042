#include "engine/content/AssetBundle.h"

#include <nlohmann/json.hpp>
#include <zip.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <system_error>
#include <unordered_map>

#include "engine/core/World.h"
#include "engine/io/Inflater.h"
#include "engine/log/Log.h"

namespace kelm::engine {

namespace {

struct KindName {
    AssetKind kind;
    const char* name;
};

constexpr KindName kKindNames[] = {
    {AssetKind::Text, "text"},
    {AssetKind::Texture, "texture"},
    {AssetKind::Sprite, "sprite"},
    {AssetKind::Atlas, "atlas"},
    {AssetKind::Font, "font"},
    {AssetKind::Clip, "clip"},
    {AssetKind::Material, "material"},
    {AssetKind::Data, "data"},
    {AssetKind::RenderTexture, "rendertexture"},
    {AssetKind::Skeleton, "skeleton"},
    {AssetKind::Template, "template"},
    {AssetKind::Scene, "scene"},
    {AssetKind::LightProbes, "lightprobes"},
    {AssetKind::Manifest, "manifest"},
};

// Load order; the registry owns every open bundle.
std::vector<std::unique_ptr<AssetBundle>>& Registry() {
    static std::vector<std::unique_ptr<AssetBundle>> bundles;
    return bundles;
}

// Assets whose bundle was unloaded without them; they stay valid for whoever holds them.
std::vector<std::unique_ptr<Asset>>& DetachedAssets() {
    static std::vector<std::unique_ptr<Asset>> assets;
    return assets;
}

std::map<AssetKind, AssetBundle::AssetFactory>& Factories() {
    static std::map<AssetKind, AssetBundle::AssetFactory> factories;
    return factories;
}

// Why an entry of these stated sizes cannot be read, or nullopt when it may be. Checked
// before any buffer is made, so a stated size costs nothing until it is plausible.
std::optional<std::string> RefuseStatedSize(const zip_stat_t& st) {
    if (!(st.valid & ZIP_STAT_SIZE)) return std::nullopt;
    if (st.size > kMaxBundleEntrySize)
        return "entry states " + std::to_string(st.size) + " bytes, more than the cap of " +
               std::to_string(kMaxBundleEntrySize);
    const bool deflated = (st.valid & ZIP_STAT_COMP_METHOD) && st.comp_method == ZIP_CM_DEFLATE;
    if (deflated && (st.valid & ZIP_STAT_COMP_SIZE) && st.size > st.comp_size * kMaxDeflateRatio + kDeflateRatioSlack)
        return "entry states " + std::to_string(st.size) + " bytes, more than its " + std::to_string(st.comp_size) +
               " compressed bytes can inflate to";
    return std::nullopt;
}

// What the one-call read of a deflated entry came to.
enum class Fast { NotTaken, Read, Failed };

// Deflated entries whose sizes and CRC the directory states are read compressed and
// inflated in one call into a buffer of the stated size: an entry that inflates to any
// other size, or fails its CRC, is refused. Anything unusual (no stated sizes, a read of
// the compressed bytes that fails) is left to the general path, which reports it.
Fast ReadDeflated(zip_t* archive, zip_uint64_t index, const zip_stat_t& st, Bytes* out, std::string* error) {
    const zip_uint64_t need = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC;
    if ((st.valid & need) != need || st.comp_method != ZIP_CM_DEFLATE || st.size == 0 ||
        st.comp_size > kMaxBundleEntrySize ||
        (st.valid & ZIP_STAT_ENCRYPTION_METHOD && st.encryption_method != ZIP_EM_NONE))
        return Fast::NotTaken;
    zip_file_t* file = zip_fopen_index(archive, index, ZIP_FL_COMPRESSED);
    if (!file) return Fast::NotTaken;
    Bytes packed(static_cast<size_t>(st.comp_size));
    zip_int64_t n = zip_fread(file, packed.data(), packed.size());
    zip_fclose(file);
    if (n < 0 || static_cast<zip_uint64_t>(n) != st.comp_size) return Fast::NotTaken;
    Bytes inflated(static_cast<size_t>(st.size));
    size_t produced = 0;
    const libdeflate_result r = libdeflate_deflate_decompress(&Inflater::ForThisThread(), packed.data(), packed.size(),
                                                              inflated.data(), inflated.size(), &produced);
    if (r == LIBDEFLATE_INSUFFICIENT_SPACE) {
        *error = "entry is longer than its stored size of " + std::to_string(st.size) + " bytes";
        return Fast::Failed;
    }
    if (r != LIBDEFLATE_SUCCESS) {
        *error = "entry data is damaged: it does not inflate";
        return Fast::Failed;
    }
    if (produced != inflated.size()) {
        *error = "entry is shorter than its stored size of " + std::to_string(st.size) + " bytes";
        return Fast::Failed;
    }
    if (Inflater::Crc32(inflated) != st.crc) {
        *error = "entry data is damaged: its CRC does not match";
        return Fast::Failed;
    }
    *out = std::move(inflated);
    return Fast::Read;
}

// The general path reads in chunks and never past the stated size (or the cap, when no
// size is stated), so an entry that inflates to more than it says is refused as it grows.
std::optional<Bytes> ReadIndex(zip_t* archive, zip_uint64_t index, std::string* error) {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(archive, index, 0, &st) != 0) {
        *error = zip_strerror(archive);
        return std::nullopt;
    }
    if (auto refused = RefuseStatedSize(st)) {
        *error = *refused;
        return std::nullopt;
    }
    Bytes fast;
    switch (ReadDeflated(archive, index, st, &fast, error)) {
        case Fast::Read:
            return fast;
        case Fast::Failed:
            return std::nullopt;
        case Fast::NotTaken:
            break;
    }
    zip_file_t* file = zip_fopen_index(archive, index, 0);
    if (!file) {
        *error = zip_strerror(archive);
        return std::nullopt;
    }
    const bool sized = st.valid & ZIP_STAT_SIZE;
    const zip_uint64_t limit = sized ? st.size : kMaxBundleEntrySize;
    Bytes out;
    uint8_t chunk[64 * 1024];
    for (;;) {
        zip_int64_t n = zip_fread(file, chunk, sizeof chunk);
        if (n < 0) {
            *error = zip_file_strerror(file);
            zip_fclose(file);
            return std::nullopt;
        }
        if (n == 0) break;
        if (out.size() + static_cast<zip_uint64_t>(n) > limit) {
            *error = sized ? "entry is longer than its stored size of " + std::to_string(st.size) + " bytes"
                           : "entry is longer than the cap of " + std::to_string(kMaxBundleEntrySize) + " bytes";
            zip_fclose(file);
            return std::nullopt;
        }
        out.insert(out.end(), chunk, chunk + n);
    }
    zip_fclose(file);
    if (sized && out.size() != st.size) {
        *error = "entry is shorter than its stored size of " + std::to_string(st.size) + " bytes";
        return std::nullopt;
    }
    return out;
}

// Checks the header entry; returns the bundle name or an empty string with `error` set.
std::string ReadHeader(zip_t* archive, std::string* error) {
    if (zip_get_num_entries(archive, 0) < 1) {
        *error = "archive is empty";
        return {};
    }
    const char* first = zip_get_name(archive, 0, 0);
    if (!first || std::string_view(first) != kBundleHeaderEntry) {
        *error = std::string("first entry is not ") + kBundleHeaderEntry;
        return {};
    }
    auto bytes = ReadIndex(archive, 0, error);
    if (!bytes) {
        *error = std::string("cannot read ") + kBundleHeaderEntry + ": " + *error;
        return {};
    }
    auto header = nlohmann::json::parse(bytes->begin(), bytes->end(), nullptr, false);
    if (header.is_discarded() || !header.is_object()) {
        *error = std::string(kBundleHeaderEntry) + " is not a JSON object";
        return {};
    }
    auto format = header.find("format");
    if (format == header.end() || !format->is_number_integer()) {
        *error = std::string(kBundleHeaderEntry) + " has no integer \"format\"";
        return {};
    }
    if (format->get<int64_t>() != kBundleFormat) {
        *error = "unsupported bundle format " + std::to_string(format->get<int64_t>()) + " (expected " +
                 std::to_string(kBundleFormat) + ")";
        return {};
    }
    auto name = header.find("name");
    if (name == header.end() || !name->is_string() || name->get<std::string>().empty()) {
        *error = std::string(kBundleHeaderEntry) + " has no non-empty string \"name\"";
        return {};
    }
    return name->get<std::string>();
}

}  // namespace

const char* AssetKindName(AssetKind kind) {
    for (const auto& k : kKindNames)
        if (k.kind == kind) return k.name;
    return "unknown";
}

std::optional<AssetKind> ParseAssetKind(std::string_view name) {
    for (const auto& k : kKindNames)
        if (name == k.name) return k.kind;
    return std::nullopt;
}

std::string BundleEntryName(AssetKind kind, std::string_view assetName) {
    std::string entry = AssetKindName(kind);
    entry += '/';
    entry += assetName;
    return entry;
}

std::string Asset::WhyNotDestroyable() const {
    if (bundle_.empty()) return {};
    return "the asset " + name_ + " was loaded from bundle " + bundle_ + "; unload the bundle to free it";
}

struct AssetBundle::Impl {
    zip_t* archive = nullptr;
    std::vector<std::unique_ptr<Asset>> assets;       // load order
    std::unordered_map<std::string, Asset*> byEntry;  // entry name -> asset

    void Close() {
        if (archive) zip_discard(archive);  // read-only: nothing to write back
        archive = nullptr;
    }
    ~Impl() { Close(); }
};

AssetBundle::AssetBundle() : impl_(std::make_unique<Impl>()) {}

AssetBundle::~AssetBundle() {
    MarkDestroyed();
    for (auto& asset : impl_->assets) asset->MarkDestroyed();
}

AssetBundle* AssetBundle::LoadFromFile(const std::string& path, uint64_t offset) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        Log::ErrorF("cannot load bundle {0}: file not found", path);
        return nullptr;
    }
    uint64_t size = std::filesystem::file_size(path, ec);
    if (ec) {
        Log::ErrorF("cannot load bundle {0}: {1}", path, ec.message());
        return nullptr;
    }
    if (offset >= size) {
        Log::ErrorF("cannot load bundle {0}: offset {1} is at or past the end of the file ({2} bytes)", path, offset,
                    size);
        return nullptr;
    }

    zip_error_t zerr;
    zip_error_init(&zerr);
    zip_source_t* source = zip_source_file_create(path.c_str(), offset, -1, &zerr);
    if (!source) {
        Log::ErrorF("cannot load bundle {0}: {1}", path, zip_error_strerror(&zerr));
        zip_error_fini(&zerr);
        return nullptr;
    }
    zip_t* archive = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &zerr);
    if (!archive) {
        Log::ErrorF("cannot load bundle {0}: no zip archive at offset {1}: {2}", path, offset,
                    zip_error_strerror(&zerr));
        zip_error_fini(&zerr);
        zip_source_free(source);
        return nullptr;
    }
    zip_error_fini(&zerr);

    std::string error;
    std::string name = ReadHeader(archive, &error);
    if (name.empty()) {
        Log::ErrorF("cannot load bundle {0}: {1}", path, error);
        zip_discard(archive);
        return nullptr;
    }
    for (const auto& open : Registry()) {
        if (open->name_ == name) {
            Log::ErrorF("cannot load bundle {0}: another bundle with the same name is already loaded ({1} from {2})",
                        path, name, open->path_);
            zip_discard(archive);
            return nullptr;
        }
    }

    std::unique_ptr<AssetBundle> bundle(new AssetBundle());
    bundle->impl_->archive = archive;
    bundle->name_ = std::move(name);
    bundle->path_ = path;
    bundle->offset_ = offset;
    Registry().push_back(std::move(bundle));
    return Registry().back().get();
}

std::shared_ptr<AssetBundleCreateRequest> AssetBundle::LoadFromFileAsync(const std::string& path, uint64_t offset) {
    World* world = World::CurrentOrNull();
    auto request = std::make_shared<AssetBundleCreateRequest>(path, offset, world ? world->time().frameCount() : 0);
    if (!world) request->assetBundle();  // no frames will come: open now
    return request;
}

std::vector<AssetBundle*> AssetBundle::GetAllLoadedAssetBundles() {
    std::vector<AssetBundle*> out;
    out.reserve(Registry().size());
    for (const auto& b : Registry()) out.push_back(b.get());
    return out;
}

void AssetBundle::UnloadAllAssetBundles(bool unloadAllObjects) {
    while (!Registry().empty()) Registry().front()->Unload(unloadAllObjects);
}

int AssetBundle::UnloadUnreferencedDetachedAssets() {
    auto& detached = DetachedAssets();
    // A handle (Ref) shares the asset's liveness record, so a record held only by the
    // asset itself means nothing refers to it.
    std::vector<std::unique_ptr<Asset>> unused;
    for (auto it = detached.begin(); it != detached.end();) {
        if ((*it)->liveness().use_count() == 1) {
            unused.push_back(std::move(*it));
            it = detached.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& asset : unused) asset->MarkDestroyed();
    return static_cast<int>(unused.size());
}

bool AssetBundle::Contains(AssetKind kind, std::string_view assetName) const {
    if (!impl_->archive) return false;
    return zip_name_locate(impl_->archive, BundleEntryName(kind, assetName).c_str(), 0) >= 0;
}

std::vector<std::string> AssetBundle::GetAllEntryNames() const {
    std::vector<std::string> names;
    if (!impl_->archive) return names;
    zip_int64_t count = zip_get_num_entries(impl_->archive, 0);
    for (zip_int64_t i = 1; i < count; ++i) {  // index 0 is the header
        const char* n = zip_get_name(impl_->archive, static_cast<zip_uint64_t>(i), 0);
        if (!n || !*n || n[std::char_traits<char>::length(n) - 1] == '/') continue;  // folders hold no asset
        names.emplace_back(n);
    }
    return names;
}

std::optional<Bytes> AssetBundle::ReadEntry(std::string_view entryName) const {
    if (!impl_->archive) {
        Log::WarningF("bundle {0}: cannot read {1}: the archive is closed", name_, entryName);
        return std::nullopt;
    }
    zip_int64_t index = zip_name_locate(impl_->archive, std::string(entryName).c_str(), 0);
    if (index < 0) {
        Log::WarningF("bundle {0}: no entry {1}", name_, entryName);
        return std::nullopt;
    }
    std::string error;
    auto bytes = ReadIndex(impl_->archive, static_cast<zip_uint64_t>(index), &error);
    if (!bytes) Log::WarningF("bundle {0}: cannot read {1}: {2}", name_, entryName, error);
    return bytes;
}

Asset* AssetBundle::LoadAsset(AssetKind kind, std::string_view assetName) {
    std::string entry = BundleEntryName(kind, assetName);
    if (auto it = impl_->byEntry.find(entry); it != impl_->byEntry.end()) return it->second;
    // A miss is the caller's to report: some callers probe several bundles.
    if (!Contains(kind, assetName)) return nullptr;

    auto bytes = ReadEntry(entry);
    if (!bytes) return nullptr;

    std::unique_ptr<Asset> asset;
    std::string error;
    if (kind == AssetKind::Text) {
        asset = std::make_unique<TextAsset>(std::string(assetName), std::move(*bytes));
    } else if (kind == AssetKind::Manifest) {
        std::string_view json(reinterpret_cast<const char*>(bytes->data()), bytes->size());
        asset = AssetBundleManifest::FromJson(std::string(assetName), json, &error);
    } else {
        auto factory = Factories().find(kind);
        if (factory == Factories().end() || !factory->second) {
            Log::WarningF("bundle {0}: cannot load {1}: no loader for asset kind {2}", name_, entry,
                          AssetKindName(kind));
            return nullptr;
        }
        asset = factory->second(*this, assetName, *bytes, &error);
    }
    if (!asset) {
        Log::WarningF("bundle {0}: cannot load {1}: {2}", name_, entry, error.empty() ? "unknown error" : error);
        return nullptr;
    }
    Asset* raw = asset.get();
    raw->bundle_ = name_;
    impl_->assets.push_back(std::move(asset));
    impl_->byEntry.emplace(std::move(entry), raw);
    return raw;
}

std::vector<Asset*> AssetBundle::LoadedAssets() const {
    std::vector<Asset*> out;
    out.reserve(impl_->assets.size());
    for (const auto& a : impl_->assets)
        if (a->IsAlive()) out.push_back(a.get());
    return out;
}

void AssetBundle::Unload(bool unloadAllLoadedObjects) {
    impl_->Close();
    // Handles must read null before any memory goes away.
    MarkDestroyed();
    if (unloadAllLoadedObjects) {
        for (auto& asset : impl_->assets) asset->MarkDestroyed();
        impl_->assets.clear();
    } else {
        auto& detached = DetachedAssets();
        for (auto& asset : impl_->assets) detached.push_back(std::move(asset));
        impl_->assets.clear();
    }
    impl_->byEntry.clear();

    auto& registry = Registry();
    auto it = std::find_if(registry.begin(), registry.end(), [this](const auto& b) { return b.get() == this; });
    if (it == registry.end()) {
        Log::ErrorF("bundle {0}: unloaded but not in the list of loaded bundles", name_);
        return;
    }
    std::unique_ptr<AssetBundle> self = std::move(*it);
    registry.erase(it);
    // `self` frees this bundle on return; nothing below may touch members.
}

void AssetBundle::RegisterAssetFactory(AssetKind kind, AssetFactory factory) { Factories()[kind] = factory; }

AssetBundleCreateRequest::AssetBundleCreateRequest(std::string path, uint64_t offset, int startFrame)
    : path_(std::move(path)), offset_(offset), startFrame_(startFrame) {}

bool AssetBundleCreateRequest::isDone() const {
    if (opened_) return true;
    World* world = World::CurrentOrNull();
    // Done from the frame after the request on; the open itself waits until someone looks.
    if (world && world->time().frameCount() <= startFrame_) return false;
    Open();
    return true;
}

AssetBundle* AssetBundleCreateRequest::assetBundle() {
    if (!opened_) Open();
    return bundle_.Get();
}

void AssetBundleCreateRequest::Open() const {
    opened_ = true;
    bundle_ = Ref<AssetBundle>(AssetBundle::LoadFromFile(path_, offset_));
}

}  // namespace kelm::engine
