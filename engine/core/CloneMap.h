#pragma once
// While a live object is copied: from each object and component of the original tree to its
// copy, so a copy hook can point a reference into the copy's own tree.
#include <unordered_map>

#include "engine/object/Object.h"
#include "engine/object/Ref.h"

namespace kelm::engine {

class CloneMap {
public:
    void Add(const Object* original, Object* copy) { map_[original] = copy; }

    // The copy of `original` when it belongs to the copied tree; `original` itself when it
    // lies outside it (a shared target, an asset), and null for null.
    template <typename T>
    T* Map(T* original) const {
        if (!original) return nullptr;
        auto it = map_.find(original);
        if (it == map_.end()) return original;
        return dynamic_cast<T*>(it->second);
    }
    template <typename T>
    Ref<T> Map(const Ref<T>& original) const {
        return Ref<T>(Map(original.Get()));
    }

private:
    std::unordered_map<const Object*, Object*> map_;
};

}  // namespace kelm::engine
