#pragma once
// Unbounded multi-producer, single-consumer FIFO of owned values, over Boost.Lockfree.
//
// Producers (the I/O thread, the main thread) Push from any thread; only one thread, the
// per-frame pump, may Pop or Clear. Boost's queue holds trivially copyable items only,
// so each value travels as an owning pointer.
#include <boost/lockfree/queue.hpp>

#include <memory>
#include <utility>

namespace kelm::net {

template <class T>
class LockFreeQueue {
public:
    LockFreeQueue() : queue_(kInitialNodes) {}
    ~LockFreeQueue() { Clear(); }
    LockFreeQueue(const LockFreeQueue&) = delete;
    LockFreeQueue& operator=(const LockFreeQueue&) = delete;

    // Any thread. Allocation failure throws std::bad_alloc; nothing is queued then.
    void Push(T value) {
        auto item = std::make_unique<T>(std::move(value));
        if (!queue_.push(item.get())) throw std::bad_alloc();
        item.release();
    }

    // Consumer only: the oldest value, or null when none is queued.
    std::unique_ptr<T> Pop() {
        T* raw = nullptr;
        if (!queue_.pop(raw)) return nullptr;
        return std::unique_ptr<T>(raw);
    }

    // Consumer only: drops everything queued now.
    void Clear() {
        while (Pop()) {
        }
    }

private:
    static constexpr size_t kInitialNodes = 128;
    boost::lockfree::queue<T*> queue_;
};

}  // namespace kelm::net
