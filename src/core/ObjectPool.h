#pragma once
// Stack of released elements with optional get and release hooks. The pool never
// creates elements: users release elements into it before taking them.
#include <functional>
#include <stdexcept>
#include <vector>

#include "engine/log/Log.h"

namespace kelm::core {

class PoolEmptyError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

template <typename T>
class ObjectPool {
public:
    using Hook = std::function<void(T&)>;

    ObjectPool(Hook onGet = nullptr, Hook onRelease = nullptr)
        : onGet_(std::move(onGet)), onRelease_(std::move(onRelease)) {}

    // The most recently released element. Throws PoolEmptyError on an empty pool.
    T Get() {
        if (stack_.empty()) {
            engine::Log::Error("ObjectPool.Get on an empty pool: release elements into it first.");
            throw PoolEmptyError("ObjectPool.Get on an empty pool");
        }
        T element = std::move(stack_.back());
        stack_.pop_back();
        if (onGet_) onGet_(element);
        return element;
    }

    // Releasing the element already on top would hand it out twice: refused with the error.
    void Release(T element) {
        if (!stack_.empty() && stack_.back() == element) {
            engine::Log::Error("Internal error. Trying to destroy object that is already released to pool.");
            return;
        }
        if (onRelease_) onRelease_(element);
        stack_.push_back(std::move(element));
    }

    int countInactive() const { return static_cast<int>(stack_.size()); }
    // Elements created by the pool, which creates none.
    int countAll() const { return 0; }
    int countActive() const { return countAll() - countInactive(); }

private:
    std::vector<T> stack_;
    Hook onGet_;
    Hook onRelease_;
};

}  // namespace kelm::core
