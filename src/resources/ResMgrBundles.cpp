// Bundle loading with dependencies and reference counting.
//
// Besides LoadedBundles (what is open), two private tables:
// - depsHeld: for every name whose dependencies were loaded, the dependencies that hold
//   a bundle reference from it. A bundle whose file could not be opened still loads
//   and references its dependencies, so unloading (or expiring) that name has to
//   release them even though nothing is open under it; the table says what to release.
// - inFlight: asynchronous opens not yet taken up, so that two loads of one bundle
//   share one request instead of opening the file twice.
#include <algorithm>
#include <exception>
#include <stdexcept>
#include <unordered_map>

#include "engine/log/Log.h"
#include "resources/BundleRef.h"
#include "resources/ResMgr.h"

namespace kelm::resources {

using engine::AssetBundle;
using engine::AssetBundleCreateRequest;
using engine::AssetBundleManifest;
using engine::AssetKind;
using engine::Log;
using engine::Ref;
using engine::Routine;

std::map<std::string, Ref<AssetBundle>> ResMgr::LoadedBundles;

namespace {

constexpr const char* kFixedUser = "fixed";
constexpr const char* kManifestAsset = "manifest";

Ref<AssetBundle> mainBundle;
Ref<AssetBundleManifest> manifest;
std::map<std::string, std::vector<std::string>> depsHeld;
std::unordered_map<std::string, std::shared_ptr<AssetBundleCreateRequest>> inFlight;

void RecordUser(const std::string& bundleName, const std::string& refBy, bool refByBundle) {
    if (refByBundle)
        BundleRef::RefByBundle(bundleName, refBy);
    else
        BundleRef::RefByAsset(bundleName, refBy);
}

bool OnChain(const std::vector<std::string>& chain, const std::string& name) {
    return std::find(chain.begin(), chain.end(), name) != chain.end();
}

// The dependencies to load for bundleName, remembered as held by it; nullopt (with the
// warning) when there is no manifest to ask, which counts as no dependencies.
std::optional<std::vector<std::string>> DepsToLoad(const std::string& bundleName) {
    if (!manifest) {
        Log::Warning("load Deps fail: " + bundleName);
        Log::Warning("no dependency manifest is loaded");
        return std::nullopt;
    }
    std::vector<std::string> deps = manifest->GetAllDependencies(bundleName);
    auto& held = depsHeld[bundleName];
    for (const auto& dep : deps)
        if (std::find(held.begin(), held.end(), dep) == held.end()) held.push_back(dep);
    return deps;
}

// A request already running for the name, or one that produced a bundle nobody took up
// yet (its routine was stopped); a finished request without a bundle is not reused.
std::shared_ptr<AssetBundleCreateRequest> SharedRequest(const std::string& bundleName) {
    auto it = inFlight.find(bundleName);
    if (it == inFlight.end()) return nullptr;
    auto request = it->second;
    if (!request->isDone() || request->assetBundle()) return request;
    inFlight.erase(it);
    return nullptr;
}

// `chain` holds the bundles whose dependencies are being loaded around this call; a name
// already on it is not visited again, so a dependency cycle ends even when nothing opens.
AssetBundle* LoadSync(const std::string& bundleName, const std::string& refBy, bool refByBundle,
                      std::vector<std::string>& chain);

void LoadDepsSync(const std::string& bundleName, std::vector<std::string>& chain) {
    if (OnChain(chain, bundleName)) return;
    try {
        auto deps = DepsToLoad(bundleName);
        if (!deps) return;
        chain.push_back(bundleName);
        for (const auto& dep : *deps) LoadSync(dep, bundleName, true, chain);
        chain.pop_back();
    } catch (const std::exception& e) {
        Log::Warning("load Deps fail: " + bundleName);
        Log::Warning(e.what());
    }
}

AssetBundle* LoadSync(const std::string& bundleName, const std::string& refBy, bool refByBundle,
                      std::vector<std::string>& chain) {
    try {
        RecordUser(bundleName, refBy, refByBundle);
        if (auto it = ResMgr::LoadedBundles.find(bundleName); it != ResMgr::LoadedBundles.end()) {
            if (AssetBundle* open = it->second.Get()) return open;
            // Unloaded by its other owner (a UI package removed with its bundles): open it again.
            ResMgr::LoadedBundles.erase(it);
        }
        // An asynchronous open of the name still in flight is finished now rather than
        // racing a second open of the same file.
        auto request = SharedRequest(bundleName);
        AssetBundle* bundle = request ? request->assetBundle() : ResMgr::LoadSingleBundleSync(bundleName);
        if (bundle) ResMgr::LoadedBundles[bundleName] = Ref<AssetBundle>(bundle);
        LoadDepsSync(bundleName, chain);
        return bundle;
    } catch (const std::exception& e) {
        Log::Warning("load bundle fail: " + bundleName);
        Log::Warning(e.what());
        return nullptr;
    }
}

Routine LoadAsync(std::string bundleName, std::string refBy, bool refByBundle, std::vector<std::string> chain);

Routine LoadDepsAsync(std::string bundleName, std::vector<std::string> chain) {
    if (OnChain(chain, bundleName)) co_return;
    auto deps = DepsToLoad(bundleName);
    if (!deps) co_return;
    chain.push_back(bundleName);
    for (const auto& dep : *deps) co_await LoadAsync(dep, bundleName, true, chain);
}

Routine LoadAsync(std::string bundleName, std::string refBy, bool refByBundle, std::vector<std::string> chain) {
    RecordUser(bundleName, refBy, refByBundle);
    if (ResMgr::LoadedBundles.contains(bundleName)) co_return;
    auto request = SharedRequest(bundleName);
    if (!request) {
        request = ResMgr::LoadSingleBundleAsync(bundleName);
        if (request) inFlight[bundleName] = request;
    }
    if (request) {
        co_await std::shared_ptr<engine::AsyncOperation>(request);
        if (auto it = inFlight.find(bundleName); it != inFlight.end() && it->second == request) inFlight.erase(it);
        // Only a bundle is kept: a failed open leaves nothing behind, so a later load tries again.
        AssetBundle* bundle = request->assetBundle();
        if (bundle && !ResMgr::LoadedBundles.contains(bundleName))
            ResMgr::LoadedBundles[bundleName] = Ref<AssetBundle>(bundle);
    }
    co_await LoadDepsAsync(bundleName, std::move(chain));
}

}  // namespace

// Init and preloadManifest are the only instance members; the instance carries no state.
ResMgr& ResMgr::Instance() {
    static ResMgr instance;
    return instance;
}

void ResMgr::Init() {
    RegisterAtlasHandler();  // once more at every start, as the engine keeps earlier ones
    Clear();
    preloadManifest();
}

void ResMgr::Clear() {
    LoadedBundles = {};
    depsHeld = {};
    ClearAssetCaches();
}

void ResMgr::preloadManifest() {
    if (mainBundle) return;
    const std::string name = GetBuildPlatformName();
    AssetBundle* bundle = LoadSingleBundleSync(name);
    mainBundle = Ref<AssetBundle>(bundle);
    manifest =
        bundle ? Ref<AssetBundleManifest>(bundle->LoadAsset<AssetBundleManifest>(AssetKind::Manifest, kManifestAsset))
               : Ref<AssetBundleManifest>();
    if (bundle && !manifest) Log::Warning("manifest bundle has no dependency manifest: " + name);
}

AssetBundle* ResMgr::LoadSingleBundleSync(const std::string& bundleName) {
    const std::string path = GetResPath(bundleName);
    if (path.empty()) {
        Log::Warning("bundle not exist!!! " + bundleName);
        return nullptr;
    }
    return AssetBundle::LoadFromFile(path, static_cast<uint64_t>(std::max(0, BundleOffset(bundleName))));
}

std::shared_ptr<AssetBundleCreateRequest> ResMgr::LoadSingleBundleAsync(const std::string& bundleName) {
    const std::string path = GetResPath(bundleName);
    if (path.empty()) {
        Log::Warning("bundle not exist!!! " + bundleName);
        return nullptr;
    }
    return AssetBundle::LoadFromFileAsync(path, static_cast<uint64_t>(std::max(0, BundleOffset(bundleName))));
}

AssetBundle* ResMgr::LoadBundleSync(const std::string& bundleName, const std::string& refBy, bool refByBundle) {
    std::vector<std::string> chain;
    return LoadSync(bundleName, refBy, refByBundle, chain);
}

AssetBundle* ResMgr::LoadBundleSync(const std::string& bundleName) {
    return LoadBundleSync(bundleName, kFixedUser, false);
}

Routine ResMgr::LoadBundleAsync(std::string bundleName, std::string refBy, bool refByBundle) {
    return LoadAsync(std::move(bundleName), std::move(refBy), refByBundle, {});
}

std::vector<std::string> ResMgr::GetDepBundles(const std::string& bundleName) {
    return manifest ? manifest->GetAllDependencies(bundleName) : std::vector<std::string>{};
}

void ResMgr::UnloadBundle(const std::string& bundleName, bool unloadObj) {
    try {
        auto open = LoadedBundles.find(bundleName);
        auto held = depsHeld.find(bundleName);
        if (open == LoadedBundles.end() && held == depsHeld.end()) return;
        // What was referenced is what gets released; a bundle put into LoadedBundles from
        // outside has no record and releases what the manifest lists.
        std::vector<std::string> deps;
        if (held != depsHeld.end()) {
            deps = std::move(held->second);
            depsHeld.erase(held);
        } else {
            deps = GetDepBundles(bundleName);
        }
        if (open != LoadedBundles.end()) {
            Ref<AssetBundle> bundle = open->second;
            LoadedBundles.erase(open);
            if (bundle) bundle->Unload(unloadObj);
        }
        for (const auto& dep : deps) BundleRef::DelRefByBundle(dep, bundleName);
    } catch (const std::exception& e) {
        Log::Error("UnloadBundle bundle fail: " + bundleName);
        Log::Error(e.what());
    }
}

void ResMgr::UnloadBundle(const std::string& bundleName) { UnloadBundle(bundleName, false); }

void ResMgr::UnloadAsset(const std::string& AssetName) {
    BundleRef::DelRefByAsset(GetBundleName(AssetName), pathToAbName(AssetName));
}

void ResMgr::CheckExpiredBundle(bool immediately) { BundleRef::CheckExpiredBundle(immediately); }

void ResMgr::PrintBundleRef() { BundleRef::PrintInfo(); }

void ResMgr::DisposeAll(bool allAssets) {
    Clear();
    BundleRef::Clear();
    mainBundle.Reset();
    // Nothing to collect or finalize here: ownership is deterministic.
    AssetBundle::UnloadAllAssetBundles(allAssets);
}

AssetBundle* ResMgr::mainAssetBundle() { return mainBundle.Get(); }

const AssetBundleManifest* ResMgr::assetBundleManifest() { return manifest.Get(); }

}  // namespace kelm::resources
