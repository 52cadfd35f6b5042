#pragma once
// Built-in resources of the app package: the bundle file "Resources/resources" in the app
// folder (bundle name "resources", no prefix), opened on first use and kept open.
//
// A resource path names an entry: lower-cased, '\' read as '/', folders kept, the last
// extension of the file name dropped; template names then get ".template" back, as in
// every bundle. "LightMap/LightMapRecord" as data -> "data/lightmap/lightmaprecord";
// "Prefabs/Coin.template" or "Prefabs/Coin" as template -> "template/prefabs/coin.template".
#include <memory>
#include <string>
#include <string_view>

#include "engine/content/AssetBundle.h"
#include "engine/core/Routine.h"
#include "engine/object/Ref.h"

namespace kelm::engine {

class ResourceRequest;

class Resources {
public:
    static constexpr const char* kBundleFile = "Resources/resources";
    static constexpr const char* kBundleName = "resources";

    // Null with a warning when the bundle or the entry is missing or cannot be built.
    static Asset* Load(AssetKind kind, std::string_view path);
    // Also null with a warning when the asset is not a T.
    template <typename T>
    static T* Load(AssetKind kind, std::string_view path) {
        Asset* asset = Load(kind, path);
        if (!asset) return nullptr;
        if (auto* typed = dynamic_cast<T*>(asset)) return typed;
        WrongType(kind, path);
        return nullptr;
    }

    // The same, finished on a later frame; routines can co_await the request.
    static std::shared_ptr<ResourceRequest> LoadAsync(AssetKind kind, std::string_view path);

    // The asset name a path maps to (see above); empty for an empty path.
    static std::string AssetNameFor(AssetKind kind, std::string_view path);

    // Frees assets that nothing refers to any more: those left behind by bundles unloaded
    // without their objects and held by no handle. Returns how many went.
    static int UnloadUnusedAssets();

    // Unloads the built-in bundle with every asset loaded from it (tests, restart).
    static void UnloadAll();

private:
    static AssetBundle* Bundle();
    static void WrongType(AssetKind kind, std::string_view path);
};

class ResourceRequest : public AsyncOperation {
public:
    ResourceRequest(AssetKind kind, std::string path, int startFrame);
    // From the frame after the request on.
    bool isDone() const override;
    float progress() const override { return isDone() ? 1.0f : 0.0f; }
    // Loads now when that has not happened yet; null (with Load's warning) when missing.
    Asset* asset();

private:
    AssetKind kind_;
    std::string path_;
    int startFrame_;
    bool loaded_ = false;
    Ref<Asset> asset_;
};

}  // namespace kelm::engine
