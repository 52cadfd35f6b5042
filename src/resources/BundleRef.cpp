/*
 * Records which assets and bundles use each bundle and unloads idle ones later. Adding a user goes
 * through Live, which finds the entry, takes it back from waiting or makes it; dropping a user
 * goes through Release, which stamps an emptied entry and moves it to the waiting table.
 * CheckExpiredBundle takes due entries from the front of that table and hands them to
 * ResMgr::UnloadBundle. All the state is static and used without a lock, so calls must not overlap
 * across threads.
 */
#include "resources/BundleRef.h"

#include <array>
#include <utility>

#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "resources/ResMgr.h"

namespace kelm::resources {

using engine::Log;

std::map<std::string, BundleRefInfo> BundleRef::BundleRefInfos;
BundleRef::WaitingTable BundleRef::WaitingDisposeBundle;

namespace {

// Real time since the app started, as the start-up's main clock reads it: the current
// world's clock, 0 without a world.
float MainTime() {
    engine::World* world = engine::World::CurrentOrNull();
    return world ? static_cast<float>(world->time().realtimeSinceStartup()) : 0.0f;
}

}  // namespace

// ---- WaitingTable ----------------------------------------------------------------

const BundleRefInfo* BundleRef::WaitingTable::find(const std::string& name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : &it->second.info;
}

std::vector<std::string> BundleRef::WaitingTable::Names() const {
    std::vector<std::string> names;
    names.reserve(byName_.size());
    // Walks the chain, because the hash map's own order says nothing about age.
    for (const Node* n = head_; n; n = n->next) names.push_back(n->info.bundleName);
    return names;
}

void BundleRef::WaitingTable::clear() {
    byName_.clear();
    // The map owned the nodes, so both ends would dangle if they were not reset with it.
    head_ = tail_ = nullptr;
}

void BundleRef::WaitingTable::Add(BundleRefInfo info) {
    Take(info.bundleName);  // keeps one entry per name
    // Copied first, because info is moved into the node together with its name.
    const std::string name = info.bundleName;
    Node& node = byName_.emplace(name, Node{std::move(info)}).first->second;
    // Almost always the tail; only a restarted clock makes the walk go further.
    Node* after = tail_;
    while (after && after->info.UnusedAt > node.info.UnusedAt) after = after->prev;
    // With stamps 10, 20 and 30 in the chain, a new 15 goes between 10 and 20, and a new 30 goes
    // behind the old one. If the walk ran off the front, after is null and the node becomes the
    // head.
    node.prev = after;
    node.next = after ? after->next : head_;
    (node.prev ? node.prev->next : head_) = &node;
    (node.next ? node.next->prev : tail_) = &node;
}

std::optional<BundleRefInfo> BundleRef::WaitingTable::Take(const std::string& name) {
    auto it = byName_.find(name);
    if (it == byName_.end()) return std::nullopt;
    Node& node = it->second;
    (node.prev ? node.prev->next : head_) = node.next;
    (node.next ? node.next->prev : tail_) = node.prev;
    // The neighbours are already joined and the info is moved out here, since erase destroys the
    // node.
    std::optional<BundleRefInfo> info(std::move(node.info));
    byName_.erase(it);
    return info;
}

// ---- reference table -------------------------------------------------------------

BundleRefInfo& BundleRef::Live(const std::string& bundleName) {
    // Live, then waiting, then new: this order keeps a name out of both tables at once. A new
    // entry has no users yet; the caller adds one straight away.
    auto live = BundleRefInfos.find(bundleName);
    if (live != BundleRefInfos.end()) return live->second;
    // A waiting entry comes back with its users and stamp.
    if (auto revived = WaitingDisposeBundle.Take(bundleName))
        return BundleRefInfos.emplace(bundleName, std::move(*revived)).first->second;
    return BundleRefInfos.emplace(bundleName, BundleRefInfo(bundleName)).first->second;
}

void BundleRef::RefByAsset(const std::string& bundleName, const std::string& RefBy) {
    Live(bundleName).AddAssetRef(RefBy);
}

void BundleRef::RefByBundle(const std::string& bundleName, const std::string& RefBy) {
    Live(bundleName).AddBundleRef(RefBy);
}

void BundleRef::Release(const std::string& bundleName, const std::string& RefBy, bool byBundle) {
    auto it = BundleRefInfos.find(bundleName);
    // A bundle that is unknown or already waiting is left alone, so a repeated release does not
    // renew its stamp.
    if (it == BundleRefInfos.end()) return;
    BundleRefInfo& info = it->second;
    if (byBundle)
        info.DelBundleRef(RefBy);
    else
        info.DelAssetRef(RefBy);
    if (!info.IsEmpty()) return;
    info.UnusedAt = MainTime();
    // Moved out before erase destroys the entry, and stamped before Add, which places it by that
    // stamp.
    BundleRefInfo waiting = std::move(info);
    BundleRefInfos.erase(it);
    WaitingDisposeBundle.Add(std::move(waiting));
}

void BundleRef::DelRefByAsset(const std::string& bundleName, const std::string& RefBy) {
    Release(bundleName, RefBy, false);
}

void BundleRef::DelRefByBundle(const std::string& bundleName, const std::string& RefBy) {
    Release(bundleName, RefBy, true);
}

void BundleRef::CheckExpiredBundle(bool immediately) {
    const double limit = immediately ? 0.0 : kExpireSeconds;
    const double now = MainTime();
    // Due entries are the front of the table: stop at the first one that is not due.
    std::array<std::string, kMaxUnloadsPerCheck> due;
    // Names are copied out before the first unload, since unloading can change the chain being
    // walked. The array's size caps the work: 25 due bundles take three checks.
    size_t count = 0;
    for (const auto* n = WaitingDisposeBundle.head_; n && count < due.size(); n = n->next) {
        // The comparison is strict: stamped at 100, a bundle stays at 400 and is due at 400.5.
        // Even with a limit of 0, one stamped at this very moment stays.
        if (!(now - n->info.UnusedAt > limit)) break;
        due[count++] = n->info.bundleName;
    }
    for (size_t i = 0; i < count; ++i) {
        const std::string& name = due[i];
        // Taken off first, so the name is in neither table while ResMgr unloads it.
        WaitingDisposeBundle.Take(name);
        // Releases the bundle's own dependencies, which may start waiting in turn.
        ResMgr::UnloadBundle(name, true);
    }
}

void BundleRef::PrintInfo() {
    for (const auto& [name, info] : BundleRefInfos) {
        Log::Info("bundleName: " + info.bundleName);
        Log::InfoF("refCount: {0}", info.refCount);
        Log::InfoF("UnusedAt: {0}", info.UnusedAt);
    }
}

// The dropped entries get no stamp and do not start waiting, so the expiry check will not unload
// these bundles; a later release of such a name finds nothing and returns.
void BundleRef::Clear() { BundleRefInfos = decltype(BundleRefInfos)(); }

}  // namespace kelm::resources
