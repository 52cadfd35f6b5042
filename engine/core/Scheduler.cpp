/*
 * Drives coroutine chains and delayed calls from two passes per frame. Start runs a routine at
 * once up to its first wait; the awaiters store that wait and the suspended frame in the chain's
 * shared task, and a later RunDue or RunEndOfFrame resumes that frame once the wait is over. Both
 * passes walk copies of the lists, because the code they run may start or stop other entries.
 * Ended entries stay listed, flagged, until Compact erases them at the end of a pass.
 */
#include "engine/core/Scheduler.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"

namespace kelm::engine {

namespace detail {

void SetWait(RoutineTask* task, std::coroutine_handle<> leaf, Wait wait) {
    // The task is null for a routine that was neither started here nor awaited by one that was;
    // its wait is then not recorded.
    if (!task) return;
    task->leaf = leaf;
    task->wait = std::move(wait);
}

void SetLeaf(RoutineTask* task, std::coroutine_handle<> leaf) {
    // A finished nested routine hands control straight to its parent, so the leaf must stop naming
    // the child's frame.
    if (task) task->leaf = leaf;
}

void RootFinished(RoutineTask* task) {
    // Only sets a flag, since the root coroutine is still on the call stack here; Resume destroys
    // it after control returns.
    if (task) task->finished = true;
}

Wait MakeWait(WaitKind kind, float seconds) {
    World* w = World::CurrentOrNull();
    if (!w) {
        Wait wait;
        wait.kind = kind;
        return wait;
    }
    return w->scheduler().MakeWait(kind, seconds);
}

}  // namespace detail

using detail::RoutineTask;
using detail::Wait;
using detail::WaitKind;

Scheduler::~Scheduler() {
    // Frames are destroyed here, owners may be gone already: touch nothing else.
    tasks_.clear();
    calls_.clear();
}

Wait Scheduler::MakeWait(WaitKind kind, float seconds) const {
    const Time& t = world_.time();
    Wait w;
    w.kind = kind;
    w.frame = t.frameCount();
    if (kind == WaitKind::Seconds) w.until = t.time() + seconds;
    if (kind == WaitKind::RealSeconds) w.until = t.realtimeSinceStartup() + seconds;
    // Past the end-of-frame point the wait belongs to the next frame: made in frame 7 it stores 8,
    // and RunEndOfFrame passes it over until frameCount is 8.
    if (kind == WaitKind::EndOfFrame && world_.PastEndOfFrame()) w.frame = t.frameCount() + 1;
    return w;
}

// A refusal returns the handle with id 0, and the routine parameter destroys the unrun coroutine
// frame on return.
RoutineHandle Scheduler::Start(Component* owner, Routine routine) {
    if (!routine.valid()) {
        Log::Error("StartRoutine: empty routine");
        return {};
    }
    // A component on its way out would drop the routine again at once, unrun.
    if (IsNull(owner) || owner->destroying()) {
        Log::Error("StartRoutine: the component is destroyed");
        return {};
    }
    if (!owner->gameObject()->activeInHierarchy()) {
        Log::ErrorF("StartRoutine: object '{0}' is inactive", owner->gameObject()->name());
        return {};
    }
    auto task = std::make_shared<RoutineTask>();
    task->id = nextId_++;
    task->owner = Ref<Component>(owner);
    task->root = std::move(routine);
    task->root.handle().promise().task = task.get();
    task->leaf = task->root.handle();
    // Listed before the first resume, so the routine's own code can already be found by StopOwner
    // or StopAll. The handle comes back even when the routine finishes during that resume;
    // IsRunning is then false.
    tasks_.push_back(task);
    Resume(task);
    return RoutineHandle{task->id};
}

void Scheduler::Resume(const std::shared_ptr<RoutineTask>& task) {
    if (task->finished || task->stopped || !task->leaf) return;
    // Cleared before resuming, because the code that runs now stores its own next wait here.
    task->wait = Wait{};
    // Marks the chain as being on the call stack. A stop that arrives meanwhile only sets stopped,
    // as destroying a coroutine that is not suspended is undefined behaviour; the last line of
    // this method then does the clean-up.
    task->running = true;
    task->leaf.resume();
    task->running = false;
    if (task->finished) {
        // Looking at the root is enough: an error in a nested routine is rethrown in its parent by
        // ChildAwaiter, and reaches the root unless a routine on the way catches it.
        auto& p = task->root.handle().promise();
        if (p.error) {
            try {
                std::rethrow_exception(p.error);
            } catch (const std::exception& e) {
                Log::ErrorF("routine on '{0}' failed: {1}",
                            task->owner ? task->owner->gameObject()->name() : std::string("<destroyed>"), e.what());
            } catch (...) {
                Log::Error("routine failed with an unknown exception");
            }
        }
    }
    if (task->finished || task->stopped) Finish(task);
}

void Scheduler::Finish(const std::shared_ptr<RoutineTask>& task) {
    if (task->running) return;  // destroyed by Resume once it suspends
    task->stopped = true;
    // Each nested Routine is held by an awaiter inside its parent's frame, so destroying the root
    // takes the children with it.
    task->root = Routine();  // destroys every frame of the chain
    task->leaf = nullptr;
}

// Stopping destroys frames, whose clean-up may start routines: the walks go over a copy,
// and a routine started meanwhile is not stopped with the ones asked for.
void Scheduler::Stop(RoutineHandle handle) {
    if (!handle.valid()) return;
    auto tasks = tasks_;
    for (auto& t : tasks)
        if (t->id == handle.id) {
            t->stopped = true;
            Finish(t);
        }
}

void Scheduler::StopOwner(const Component* owner) {
    const auto id = owner->GetInstanceID();
    auto tasks = tasks_;
    for (auto& t : tasks)
        if (!t->stopped && t->owner.id() == id) {
            t->stopped = true;
            Finish(t);
        }
}

void Scheduler::StopAll() {
    auto tasks = tasks_;
    for (auto& t : tasks) {
        t->stopped = true;
        Finish(t);
    }
}

bool Scheduler::IsRunning(RoutineHandle handle) const {
    for (const auto& t : tasks_)
        if (t->id == handle.id) return !t->stopped && !t->finished;
    return false;
}

size_t Scheduler::RoutineCount() const {
    return static_cast<size_t>(
        std::count_if(tasks_.begin(), tasks_.end(), [](const auto& t) { return !t->stopped && !t->finished; }));
}

void Scheduler::Invoke(Component* owner, std::function<void()> fn, float seconds) {
    if (IsNull(owner) || !fn) {
        Log::Error("Invoke: the component is destroyed or the call is empty");
        return;
    }
    auto call = std::make_shared<DelayedCall>();
    call->owner = Ref<Component>(owner);
    // A negative delay counts as 0. RunDue also asks for a later frame, so a call made in frame 5
    // with 0 seconds runs in frame 6 at the earliest.
    call->due = world_.time().time() + std::max(0.0f, seconds);
    call->frame = world_.time().frameCount();
    call->fn = std::move(fn);
    calls_.push_back(std::move(call));
}

void Scheduler::CancelInvokes(const Component* owner) {
    // Only flags the calls. The copy that RunDue walks shares these objects, so a cancel made by
    // an earlier call still holds within the same pass.
    for (auto& c : calls_)
        if (c->owner.id() == owner->GetInstanceID()) c->cancelled = true;
}

bool Scheduler::HasInvokes(const Component* owner) const {
    for (const auto& c : calls_)
        if (!c->cancelled && c->owner.id() == owner->GetInstanceID()) return true;
    return false;
}

bool Scheduler::IsDue(const Wait& w) const {
    const Time& t = world_.time();
    switch (w.kind) {
        case WaitKind::None:
            return true;
        case WaitKind::NextFrame:
            return t.frameCount() > w.frame;
        case WaitKind::Seconds:
            // Both tests must pass: Seconds{0.5f} begun at time 10.0 is due from 10.5 on, and even
            // a zero wait lasts until a later frame.
            return t.frameCount() > w.frame && t.time() >= w.until;
        case WaitKind::RealSeconds:
            return t.frameCount() > w.frame && t.realtimeSinceStartup() >= w.until;
        case WaitKind::EndOfFrame:
            return false;
        case WaitKind::Until: {
            if (t.frameCount() <= w.frame) return false;
            try {
                return !w.predicate || w.predicate();
            } catch (const std::exception& e) {
                Log::ErrorF("routine wait predicate failed: {0}", e.what());
                // A predicate that throws ends the wait, so the routine goes on instead of logging
                // the same error every frame.
                return true;
            }
        }
        case WaitKind::Async:
            return !w.op || w.op->isDone();
    }
    return true;
}

void Scheduler::RunDue() {
    const Time& t = world_.time();
    auto calls = calls_;
    for (auto& c : calls) {
        if (c->cancelled) continue;
        if (!c->owner) {
            c->cancelled = true;
            continue;
        }
        if (t.frameCount() <= c->frame || t.time() < c->due) continue;
        // Flagged before it runs, so a call that throws is not repeated and HasInvokes no longer
        // counts it.
        c->cancelled = true;
        try {
            c->fn();
        } catch (const std::exception& e) {
            Log::ErrorF("delayed call on '{0}' failed: {1}",
                        c->owner ? c->owner->gameObject()->name() : std::string("<destroyed>"), e.what());
        }
    }
    auto tasks = tasks_;
    for (auto& task : tasks) {
        // Tested at each step because a routine resumed earlier in this pass may have stopped this
        // one.
        if (task->stopped || task->finished) continue;
        if (!task->owner) {
            task->stopped = true;
            Finish(task);
            continue;
        }
        if (task->wait.kind == WaitKind::EndOfFrame) continue;
        if (IsDue(task->wait)) Resume(task);
    }
    Compact();
}

void Scheduler::RunEndOfFrame() {
    const int frame = world_.time().frameCount();
    auto tasks = tasks_;
    for (auto& task : tasks) {
        if (task->stopped || task->finished || task->wait.kind != WaitKind::EndOfFrame) continue;
        if (!task->owner) {
            task->stopped = true;
            Finish(task);
            continue;
        }
        if (task->wait.frame <= frame) Resume(task);
    }
    Compact();
}

void Scheduler::Compact() {
    std::erase_if(tasks_, [](const auto& t) { return (t->stopped || t->finished) && !t->running; });
    std::erase_if(calls_, [](const auto& c) { return c->cancelled; });
}

}  // namespace kelm::engine
