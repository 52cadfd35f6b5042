/*
 * Counts a bundle's users in two sets through a shared Add and Del. A name that is both an asset
 * user and a bundle user counts twice.
 */
#include "resources/BundleRefInfo.h"

#include "engine/log/Log.h"

namespace kelm::resources {

using engine::Log;

void BundleRefInfo::Add(Users& users, const std::string& user) {
    if (!users) users.emplace();
    // insert reports false for a known user: adding one name twice gives 1, and a single delete
    // brings it back to 0.
    if (users->insert(user).second) ++refCount;
}

void BundleRefInfo::Del(Users& users, const std::string& user) {
    // refCount is public, so the last test keeps it from falling below 0 whatever was written to
    // it.
    if (users && users->erase(user) > 0 && refCount > 0) --refCount;
}

void BundleRefInfo::AddAssetRef(const std::string& RefBy) { Add(AssetRef, RefBy); }
void BundleRefInfo::AddBundleRef(const std::string& RefBy) { Add(BundleRef, RefBy); }
void BundleRefInfo::DelAssetRef(const std::string& RefBy) { Del(AssetRef, RefBy); }
void BundleRefInfo::DelBundleRef(const std::string& RefBy) { Del(BundleRef, RefBy); }

void BundleRefInfo::PrintInfo() const {
    if (AssetRef)
        for (const auto& user : *AssetRef) Log::Info("AssetRef: " + user);
    if (BundleRef)
        for (const auto& user : *BundleRef) Log::Info("BundleRef: " + user);
}

}  // namespace kelm::resources
