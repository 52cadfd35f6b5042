#pragma once
// Base of everything that lives in the world: a never-reused instance id and a
// liveness flag that handles (Ref<T>) read.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace kelm::engine {

class World;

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

    // For the world's Destroy and DestroyImmediate of an object that is neither a scene
    // object nor a component: empty when it may be destroyed that way, else why not.
    virtual std::string WhyNotDestroyable() const {
        return "object " + std::to_string(id_) + " is of a kind that is not destroyed through the world";
    }
    // Frees what the object holds as it is destroyed; its memory may stay with its owner.
    virtual void ReleaseContents() {}

private:
    friend class World;

    InstanceId id_;
    std::shared_ptr<detail::Liveness> life_;
};

// True when the pointer is null or the object is destroyed.
inline bool IsNull(const Object* o) { return o == nullptr || !o->IsAlive(); }

}  // namespace kelm::engine
