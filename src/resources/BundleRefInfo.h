#pragma once
// The users of one bundle: asset users (asset names loaded from it) and bundle users
// (bundles that depend on it). Each user counts once, however often it loads.
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <utility>

namespace kelm::resources {

class BundleRefInfo {
public:
    explicit BundleRefInfo(std::string name) : bundleName(std::move(name)) {}

    // The count rises only for a user not yet in its set.
    void AddAssetRef(const std::string& RefBy);
    void AddBundleRef(const std::string& RefBy);
    // The count falls only for a user that was in its set.
    void DelAssetRef(const std::string& RefBy);
    void DelBundleRef(const std::string& RefBy);
    bool IsEmpty() const { return refCount == 0; }
    // One log line per asset user, then one per bundle user.
    void PrintInfo() const;

    std::string bundleName;
    int32_t refCount = 0;                            // size of AssetRef plus size of BundleRef
    double UnusedAt = 0;                             // CoreMain::MainTime() when the count last fell to 0
    std::optional<std::set<std::string>> AssetRef;   // made on first use
    std::optional<std::set<std::string>> BundleRef;  // made on first use

private:
    using Users = std::optional<std::set<std::string>>;
    void Add(Users& users, const std::string& user);
    void Del(Users& users, const std::string& user);
};

}  // namespace kelm::resources
