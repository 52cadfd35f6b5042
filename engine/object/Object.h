#pragma once
// Base of everything that lives in the world: a never-reused instance id and a
// liveness flag that handles (Ref<T>) read.
#include <atomic>
#include <cstdint>
#include <memory>

namespace kelm::engine {

using InstanceId = int32_t;

namespace detail {
struct Liveness {
    bool alive = true;
};
}  // namespace detail

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Nonzero, unique for the whole process, never reused.
    InstanceId GetInstanceID() const { return id_; }
    // False once destroyed; stays false.
    bool IsAlive() const { return life_->alive; }

    const std::shared_ptr<detail::Liveness>& liveness() const { return life_; }

protected:
    void MarkDestroyed() { life_->alive = false; }

private:
    InstanceId id_;
    std::shared_ptr<detail::Liveness> life_;
};

// True when the pointer is null or the object is destroyed.
inline bool IsNull(const Object* o) { return o == nullptr || !o->IsAlive(); }

}  // namespace kelm::engine
