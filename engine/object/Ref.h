#pragma once
// Weak, liveness-checked handle: reads as null once the object is destroyed,
// even while its memory is still held.
#include <cstddef>
#include <memory>
#include <type_traits>

#include "engine/object/Object.h"

namespace kelm::engine {

template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : ptr_(p) {
        if (p) {
            life_ = static_cast<const Object*>(p)->liveness();
            id_ = static_cast<const Object*>(p)->GetInstanceID();
        }
    }
    template <typename U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other)
        : ptr_(other.ptr_), life_(other.life_), id_(other.id_) {}

    T* Get() const { return (life_ && life_->alive) ? ptr_ : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool IsAlive() const { return Get() != nullptr; }
    // The id of the object it was made from, also after destruction (0 when empty).
    InstanceId id() const { return id_; }
    void Reset() {
        ptr_ = nullptr;
        life_.reset();
        id_ = 0;
    }

    template <typename U>
    Ref<U> As() const {
        if (T* p = Get()) return Ref<U>(dynamic_cast<U*>(p));
        return Ref<U>();
    }

    // Handles compare by identity of what they were made from.
    template <typename U>
    bool operator==(const Ref<U>& o) const {
        return id_ == o.id_;
    }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }

private:
    template <typename U>
    friend class Ref;
    T* ptr_ = nullptr;
    std::shared_ptr<detail::Liveness> life_;
    InstanceId id_ = 0;
};

}  // namespace kelm::engine
