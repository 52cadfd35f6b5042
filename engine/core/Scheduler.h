#pragma once
// Runs routines and delayed calls for the world, in the order they were started.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/object/Ref.h"

namespace kelm::engine {

class Component;
class World;

namespace detail {
struct RoutineTask {
    uint64_t id = 0;
    Ref<Component> owner;
    Routine root;
    std::coroutine_handle<> leaf;
    Wait wait;
    bool running = false;
    bool finished = false;
    bool stopped = false;
};
}  // namespace detail

class Scheduler {
public:
    explicit Scheduler(World& world) : world_(world) {}
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    RoutineHandle Start(Component* owner, Routine routine);
    void Stop(RoutineHandle handle);
    void StopOwner(const Component* owner);
    void StopAll();
    bool IsRunning(RoutineHandle handle) const;
    size_t RoutineCount() const;

    void Invoke(Component* owner, std::function<void()> fn, float seconds);
    void CancelInvokes(const Component* owner);
    bool HasInvokes(const Component* owner) const;

    // Frame phases.
    void RunDue();         // delayed calls, then routines due on time or frames
    void RunEndOfFrame();  // routines waiting for the end of the frame

    // Used by the awaiters.
    detail::Wait MakeWait(detail::WaitKind kind, float seconds) const;

private:
    struct DelayedCall {
        Ref<Component> owner;
        double due = 0;
        int frame = 0;
        std::function<void()> fn;
        bool cancelled = false;
    };

    void Resume(const std::shared_ptr<detail::RoutineTask>& task);
    bool IsDue(const detail::Wait& w) const;
    void Finish(const std::shared_ptr<detail::RoutineTask>& task);
    void Compact();

    World& world_;
    uint64_t nextId_ = 1;
    std::vector<std::shared_ptr<detail::RoutineTask>> tasks_;
    std::vector<std::shared_ptr<DelayedCall>> calls_;
};

}  // namespace kelm::engine
