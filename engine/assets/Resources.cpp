#include "engine/assets/Resources.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "engine/assets/AssetFactories.h"
#include "engine/core/World.h"
#include "engine/device/Application.h"
#include "engine/log/Log.h"
#include "engine/object/Ref.h"

namespace kelm::engine {

namespace {

[[maybe_unused]] const bool kKindsRegistered = (RegisterAssetKinds(), true);

Ref<AssetBundle>& Opened() {
    static Ref<AssetBundle> bundle;
    return bundle;
}

}  // namespace

std::string Resources::AssetNameFor(AssetKind kind, std::string_view path) {
    std::string name(path);
    std::replace(name.begin(), name.end(), '\\', '/');
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const size_t slash = name.rfind('/');
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) name.erase(dot);
    if (name.empty()) return name;
    if (kind == AssetKind::Template) name += ".template";
    return name;
}

AssetBundle* Resources::Bundle() {
    if (AssetBundle* b = Opened().Get()) return b;
    // Someone may have opened it already; a second open of the same name would be refused.
    for (AssetBundle* b : AssetBundle::GetAllLoadedAssetBundles())
        if (b->name() == kBundleName) {
            Opened() = Ref<AssetBundle>(b);
            return b;
        }
    const std::string path = Application::streamingAssetsPath() + "/" + kBundleFile;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        Log::WarningF("Resources: no built-in resources at {0}", path);
        return nullptr;
    }
    AssetBundle* b = AssetBundle::LoadFromFile(path, 0);
    if (!b) {
        Log::WarningF("Resources: cannot open the built-in resources at {0}", path);
        return nullptr;
    }
    if (b->name() != kBundleName)
        Log::WarningF("Resources: {0} holds bundle {1}, expected {2}; using it anyway", path, b->name(), kBundleName);
    Opened() = Ref<AssetBundle>(b);
    return b;
}

Asset* Resources::Load(AssetKind kind, std::string_view path) {
    const std::string name = AssetNameFor(kind, path);
    if (name.empty()) {
        Log::Warning("Resources.Load: empty path");
        return nullptr;
    }
    AssetBundle* bundle = Bundle();
    if (!bundle) {
        Log::WarningF("Resources.Load: {0} ({1}) not found: no built-in resources", path, AssetKindName(kind));
        return nullptr;
    }
    Asset* asset = bundle->LoadAsset(kind, name);
    if (!asset)
        Log::WarningF("Resources.Load: {0} not found (no loadable entry {1})", path, BundleEntryName(kind, name));
    return asset;
}

std::shared_ptr<ResourceRequest> Resources::LoadAsync(AssetKind kind, std::string_view path) {
    World* world = World::CurrentOrNull();
    auto request = std::make_shared<ResourceRequest>(kind, std::string(path), world ? world->time().frameCount() : 0);
    if (!world) request->asset();  // no frames will come: load now
    return request;
}

ResourceRequest::ResourceRequest(AssetKind kind, std::string path, int startFrame)
    : kind_(kind), path_(std::move(path)), startFrame_(startFrame) {}

bool ResourceRequest::isDone() const {
    const World* world = World::CurrentOrNull();
    return loaded_ || !world || world->time().frameCount() > startFrame_;
}

Asset* ResourceRequest::asset() {
    if (!loaded_) {
        loaded_ = true;
        asset_ = Ref<Asset>(Resources::Load(kind_, path_));
    }
    return asset_.Get();
}

void Resources::WrongType(AssetKind kind, std::string_view path) {
    Log::WarningF("Resources.Load: {0} ({1}) is not of the requested type", path, AssetKindName(kind));
}

int Resources::UnloadUnusedAssets() {
    const int freed = AssetBundle::UnloadUnreferencedDetachedAssets();
    if (freed > 0) Log::InfoF("Resources.UnloadUnusedAssets: {0} assets freed", freed);
    return freed;
}

void Resources::UnloadAll() {
    if (AssetBundle* b = Opened().Get()) b->Unload(true);
    Opened().Reset();
}

}  // namespace kelm::engine
