#pragma once
// Who uses which bundle. A bundle with users is live (BundleRefInfos); when its last
// user goes it waits (WaitingDisposeBundle) until the expiry check unloads it, unless
// a new user revives it first. A name is in at most one of the two tables.
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "resources/BundleRefInfo.h"

namespace kelm::resources {

class BundleRef {
public:
    // Waiting entries, looked up by name and chained in the order they became waiting.
    // As time never goes back that order is also UnusedAt order, so the due entries are
    // the front of the chain and the expiry check reads only those. (Should the clock
    // restart, a new entry is chained by its UnusedAt behind the later-stamped ones, so
    // the front stays the oldest.)
    class WaitingTable {
    public:
        size_t size() const { return byName_.size(); }
        bool empty() const { return byName_.empty(); }
        bool contains(const std::string& name) const { return byName_.contains(name); }
        const BundleRefInfo* find(const std::string& name) const;
        // Names in table order.
        std::vector<std::string> Names() const;
        void clear();

    private:
        friend class BundleRef;
        struct Node {
            BundleRefInfo info;
            Node* prev = nullptr;
            Node* next = nullptr;
        };
        void Add(BundleRefInfo info);
        std::optional<BundleRefInfo> Take(const std::string& name);

        std::unordered_map<std::string, Node> byName_;  // nodes never move: the chain points into it
        Node* head_ = nullptr;
        Node* tail_ = nullptr;
    };

    static std::map<std::string, BundleRefInfo> BundleRefInfos;
    static WaitingTable WaitingDisposeBundle;

    static constexpr double kExpireSeconds = 300.0;
    static constexpr size_t kMaxUnloadsPerCheck = 10;

    static void RefByAsset(const std::string& bundleName, const std::string& RefBy);
    static void RefByBundle(const std::string& bundleName, const std::string& RefBy);
    static void DelRefByAsset(const std::string& bundleName, const std::string& RefBy);
    static void DelRefByBundle(const std::string& bundleName, const std::string& RefBy);
    // Unloads (with their objects) up to ten waiting bundles idle for more than 300 s,
    // or for any time at all when immediately.
    static void CheckExpiredBundle(bool immediately);
    // Three lines per live entry: name, count, UnusedAt.
    static void PrintInfo();
    // Drops the live entries; waiting ones stay for a later check.
    static void Clear();

private:
    static BundleRefInfo& Live(const std::string& bundleName);
    static void Release(const std::string& bundleName, const std::string& RefBy, bool byBundle);
};

}  // namespace kelm::resources
