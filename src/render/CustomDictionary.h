#pragma once
// A map from key to value that is stored as two lists, `keys` and `values`, the pair i being
// (keys[i], values[i]). Before saving, OnBeforeSerialize fills both lists from the map in
// its order (the order pairs were added); after loading, OnAfterDeserialize rebuilds the map
// from them.
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/log/Log.h"

namespace kelm::render {

// Adding a key the map already holds.
class DuplicateKeyError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

template <typename TKey, typename TValue>
class CustomDictionary {
public:
    std::vector<TKey> keys;
    std::vector<TValue> values;

    size_t Count() const { return pairs_.size(); }
    bool ContainsKey(const TKey& key) const { return index_.count(key) != 0; }
    // Adds the pair unless the key is held; false when it was.
    bool TryAdd(const TKey& key, TValue value) {
        if (ContainsKey(key)) return false;
        index_.emplace(key, pairs_.size());
        pairs_.emplace_back(key, std::move(value));
        return true;
    }
    // Throws DuplicateKeyError when the key is held.
    void Add(const TKey& key, TValue value) {
        if (!TryAdd(key, std::move(value)))
            throw DuplicateKeyError("An item with the same key has already been added. Key: " + engine::ToText(key));
    }
    bool TryGetValue(const TKey& key, TValue* out) const {
        auto it = index_.find(key);
        if (it == index_.end()) return false;
        *out = pairs_[it->second].second;
        return true;
    }
    void Clear() {
        pairs_.clear();
        index_.clear();
    }
    const std::vector<std::pair<TKey, TValue>>& pairs() const { return pairs_; }

    void OnBeforeSerialize() {
        keys.clear();
        values.clear();
        for (const auto& [k, v] : pairs_) {
            keys.push_back(k);
            values.push_back(v);
        }
    }

    // Empties the map, then adds each pair of the lists in order and empties the lists. Lists
    // of unequal length add nothing and stay as they are, with a warning naming `what`. A key
    // that repeats throws DuplicateKeyError at that pair: the pairs before it stay in the map
    // and the lists stay as they are.
    void OnAfterDeserialize(std::string_view what = "CustomDictionary") {
        Clear();
        if (keys.size() != values.size()) {
            engine::Log::WarningF("{0}: {1} keys but {2} values; nothing read", what, keys.size(), values.size());
            return;
        }
        for (size_t i = 0; i < keys.size(); ++i) Add(keys[i], values[i]);
        keys.clear();
        values.clear();
    }

private:
    std::vector<std::pair<TKey, TValue>> pairs_;
    std::unordered_map<TKey, size_t> index_;
};

}  // namespace kelm::render
