#pragma once
// Content bundles: a file holding a name-derived prefix (never read) followed by a
// zip archive. The archive's first entry "bundle.json" holds {"format": 1, "name": ...};
// assets are entries "<kind>/<asset name>". The archive stays open while the bundle lives.
//
// Handles (Ref<AssetBundle>, Ref<Asset>) read null once the bundle is unloaded, and
// assets loaded from it read null once it is unloaded with its objects.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/io/ByteStream.h"
#include "engine/object/Object.h"
#include "engine/object/Ref.h"

namespace kelm::engine {

constexpr int kBundleFormat = 1;
constexpr const char* kBundleHeaderEntry = "bundle.json";
// No entry is read past this size (the order of the texture decode cap).
constexpr uint64_t kMaxBundleEntrySize = uint64_t{256} << 20;
// Deflate cannot inflate a byte to more than about 1032 bytes; an entry whose stated size
// exceeds that for its compressed size (plus a little for tiny entries) is refused unread.
constexpr uint64_t kMaxDeflateRatio = 1032;
constexpr uint64_t kDeflateRatioSlack = 1024;

enum class AssetKind {
    Text,
    Texture,
    Sprite,
    Atlas,
    Font,
    Clip,
    Material,
    Data,
    RenderTexture,
    Skeleton,
    Template,
    Scene,
    LightProbes,
    Manifest,
};

// "text", "texture", ... as used in entry names.
const char* AssetKindName(AssetKind kind);
std::optional<AssetKind> ParseAssetKind(std::string_view name);
// "<kind>/<asset name>"
std::string BundleEntryName(AssetKind kind, std::string_view assetName);

class AssetBundle;

// Base of every object loaded from a bundle.
class Asset : public Object {
public:
    Asset(std::string name, AssetKind kind) : name_(std::move(name)), kind_(kind) {}
    const std::string& name() const { return name_; }
    AssetKind kind() const { return kind_; }

protected:
    // Made at run time: destroyed through the world. From a bundle: its bundle unloads it.
    std::string WhyNotDestroyable() const override;

private:
    friend class AssetBundle;
    std::string name_;
    AssetKind kind_;
    std::string bundle_;  // the bundle it was loaded from; empty when made at run time
};

// Raw bytes, binary-safe.
class TextAsset : public Asset {
public:
    TextAsset(std::string name, Bytes bytes) : Asset(std::move(name), AssetKind::Text), bytes_(std::move(bytes)) {}
    const Bytes& bytes() const { return bytes_; }
    std::string text() const { return std::string(bytes_.begin(), bytes_.end()); }

private:
    Bytes bytes_;
};

// The dependency manifest: for every bundle, its full dependency closure.
class AssetBundleManifest : public Asset {
public:
    AssetBundleManifest(std::string name, std::vector<std::pair<std::string, std::vector<std::string>>> table);
    // All dependencies, direct and indirect, in a fixed order, the bundle itself excluded;
    // empty for a name the manifest does not know.
    std::vector<std::string> GetAllDependencies(std::string_view bundleName) const;
    std::vector<std::string> GetAllAssetBundles() const;

    // JSON form stored in the entry "manifest/manifest": {"bundles": {"<name>": ["dep", ...]}}.
    static std::unique_ptr<AssetBundleManifest> FromJson(std::string name, std::string_view json, std::string* error);
    static std::string ToJson(const std::vector<std::pair<std::string, std::vector<std::string>>>& table);

private:
    std::vector<std::pair<std::string, std::vector<std::string>>> table_;
};

class AssetBundleCreateRequest;

class AssetBundle : public Object {
public:
    ~AssetBundle() override;

    // Opens the bundle file at path from byte offset on; null with a log line on failure
    // (missing file, not a zip at that offset, bad header, a bundle of that name already open).
    static AssetBundle* LoadFromFile(const std::string& path, uint64_t offset = 0);
    // The same, finished on a later frame; routines can co_await the request.
    static std::shared_ptr<AssetBundleCreateRequest> LoadFromFileAsync(const std::string& path, uint64_t offset = 0);

    static std::vector<AssetBundle*> GetAllLoadedAssetBundles();
    static void UnloadAllAssetBundles(bool unloadAllObjects);
    // Frees the assets of bundles unloaded without their objects that no handle holds any
    // more; returns how many went.
    static int UnloadUnreferencedDetachedAssets();

    const std::string& name() const { return name_; }
    const std::string& path() const { return path_; }
    uint64_t offset() const { return offset_; }

    bool Contains(AssetKind kind, std::string_view assetName) const;
    // Entry names of the archive, the header excluded.
    std::vector<std::string> GetAllEntryNames() const;
    // Raw bytes of an entry; nullopt (and a warning) when absent or unreadable.
    std::optional<Bytes> ReadEntry(std::string_view entryName) const;

    // Loads an asset of a kind the engine builds itself (text, manifest, and the kinds that
    // asset loaders register); loaded once and kept with the bundle. Null when absent.
    Asset* LoadAsset(AssetKind kind, std::string_view assetName);
    template <typename T>
    T* LoadAsset(AssetKind kind, std::string_view assetName) {
        return dynamic_cast<T*>(LoadAsset(kind, assetName));
    }
    // Assets loaded from this bundle and still alive.
    std::vector<Asset*> LoadedAssets() const;

    // Closes the archive. With unloadAllLoadedObjects, every asset loaded from it is destroyed.
    void Unload(bool unloadAllLoadedObjects);

    // Asset factories for kinds above text and manifest, registered by the asset layer.
    using AssetFactory = std::unique_ptr<Asset> (*)(AssetBundle& bundle, std::string_view assetName, const Bytes& bytes,
                                                    std::string* error);
    static void RegisterAssetFactory(AssetKind kind, AssetFactory factory);

private:
    struct Impl;
    AssetBundle();
    std::unique_ptr<Impl> impl_;
    std::string name_;
    std::string path_;
    uint64_t offset_ = 0;
};

class AssetBundleCreateRequest : public AsyncOperation {
public:
    AssetBundleCreateRequest(std::string path, uint64_t offset, int startFrame);
    bool isDone() const override;
    float progress() const override { return isDone() ? 1.0f : 0.0f; }
    // Finishes the open now when it has not happened yet; null when it failed.
    AssetBundle* assetBundle();

private:
    std::string path_;
    uint64_t offset_;
    int startFrame_;
    mutable bool opened_ = false;
    mutable Ref<AssetBundle> bundle_;
    void Open() const;
};

// Writes a bundle file: prefix bytes, then a zip archive with "bundle.json" first and
// the given entries after it, in order. Replaces the file atomically. False with a log
// line on failure.
struct BundleEntry {
    std::string name;  // "<kind>/<asset name>"
    Bytes bytes;
};
bool WriteBundleFile(const std::string& path, const std::string& bundleName, const Bytes& prefix,
                     const std::vector<BundleEntry>& entries);

}  // namespace kelm::engine
