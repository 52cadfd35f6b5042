#pragma once
// The resource manager: content store and bundle naming (ResMgrStore.cpp), bundle
// loading with reference counting (ResMgrBundles.cpp). State is static; the instance
// members are reached through ResMgr::Instance().
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/AssetBundle.h"
#include "engine/ByteStream.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

namespace kelm::resources {

using engine::Bytes;

class ResMgr {
public:
    static ResMgr& Instance();

    // ---- content store, naming and build facts -------------------------------------
    static std::string BundlePath;  // "Assets/BundleResources/"

    static std::string GetBundleName(const std::string& path);
    static std::string GetResPath(const std::string& bundleName);
    static int BundleOffset(const std::string& bundleName);
    static std::optional<Bytes> LoadBundleBytes(const std::string& path);
    static std::optional<Bytes> ReadFile(const std::string& path);
    static bool ExistsBundle(const std::string& path);
    static bool ExistDynaBundle(const std::string& path);
    static std::optional<Bytes> ReadDocFile(const std::string& path);
    static std::optional<Bytes> LoadInAppFileBytes(const std::string& path);
    static void WriteDocFile(const std::string& path, const Bytes* content);
    static void DeleteDocDir(const std::string& path);
    static void MoveDocFile(const std::string& relPath, const std::string& toPath);
    static void CopyDocFile(const std::string& relPath, const std::string& toPath);
    static void CopyFileToDoc(const std::string& relPath, const std::string& toPath);
    static void CopyFile(const std::string& relPath);
    static std::string GetDocPath();
    static std::string GetBuildPlatformName();
    static void SetBuildPlatformName(std::string name);  // host setting, "Android" by default
    static std::string GetBuildStage();
    static bool IsFormal();
    static bool IsReadDirect();
    static int KelmSdkType() { return 2; }
    static bool IsCn() { return false; }
    static bool HasGMLogin() { return false; }
    static bool testFormal() { return false; }
    static bool DynaResInApp() { return false; }

    // Asset name of an asset path: the file name without extension, lower-cased.
    static std::string pathToAbName(const std::string& path);
    // Digest of a bundle-name rule's text: MD5 of the lower-cased text, 32 hex digits.
    static std::string transBundleName(const std::string& bundleName);

    // ---- bundle loading and reference counting -------------------------------------
    static std::map<std::string, engine::Ref<engine::AssetBundle>> LoadedBundles;

    void Init();
    static void Clear();
    void preloadManifest();
    static engine::AssetBundle* LoadSingleBundleSync(const std::string& bundleName);
    static std::shared_ptr<engine::AssetBundleCreateRequest> LoadSingleBundleAsync(const std::string& bundleName);
    static engine::AssetBundle* LoadBundleSync(const std::string& bundleName, const std::string& refBy,
                                               bool refByBundle);
    static engine::AssetBundle* LoadBundleSync(const std::string& bundleName);
    static engine::Routine LoadBundleAsync(std::string bundleName, std::string refBy, bool refByBundle);
    static std::vector<std::string> GetDepBundles(const std::string& bundleName);
    static void UnloadBundle(const std::string& bundleName, bool unloadObj);
    static void UnloadBundle(const std::string& bundleName);
    static void UnloadAsset(const std::string& AssetName);
    static void CheckExpiredBundle(bool immediately);
    static void PrintBundleRef();
    static void DisposeAll(bool allAssets);

    static engine::AssetBundle* mainAssetBundle();
    static const engine::AssetBundleManifest* assetBundleManifest();

private:
    ResMgr() = default;
};

}  // namespace kelm::resources
