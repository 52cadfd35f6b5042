#pragma once
// Routines: C++20 coroutines started on a component and resumed by the frame loop.
//
//   Routine Blink(Light* l) {
//       for (;;) { l->on = !l->on; co_await Seconds{0.5f}; }
//   }
//   component->StartRoutine(Blink(light));
//
// A routine runs at once until its first wait. It can wait for the next frame,
// seconds of scaled or real time, the end of the frame, a predicate, an
// asynchronous operation, or a nested routine (which also runs at once).
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>

namespace kelm::engine {

class Component;

// Something that finishes later; routines can wait for it.
class AsyncOperation {
public:
    virtual ~AsyncOperation() = default;
    virtual bool isDone() const { return done_; }
    virtual float progress() const { return done_ ? 1.0f : progress_; }
    void SetProgress(float p) { progress_ = p; }
    void Complete() { done_ = true; }

private:
    bool done_ = false;
    float progress_ = 0.0f;
};

struct NextFrame {};
struct EndOfFrame {};
struct Seconds {
    float seconds;
};
struct RealSeconds {
    float seconds;
};
struct Until {
    std::function<bool()> predicate;
};

struct RoutineHandle {
    uint64_t id = 0;
    bool valid() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

namespace detail {

enum class WaitKind { None, NextFrame, Seconds, RealSeconds, EndOfFrame, Until, Async };

struct Wait {
    WaitKind kind = WaitKind::None;
    int frame = 0;       // frame the wait began
    double until = 0.0;  // target time for Seconds / RealSeconds
    std::function<bool()> predicate;
    std::shared_ptr<AsyncOperation> op;
};

// State shared by every frame of one routine chain (the root and its nested routines).
struct RoutineTask;

// Fills in the wait of the task currently running; defined by the scheduler.
void SetWait(RoutineTask* task, std::coroutine_handle<> leaf, Wait wait);

}  // namespace detail

class Routine {
public:
    struct promise_type {
        detail::RoutineTask* task = nullptr;
        std::coroutine_handle<> continuation;
        std::exception_ptr error;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }

        // Waits, usable only inside a routine.
        auto await_transform(NextFrame);
        auto await_transform(EndOfFrame);
        auto await_transform(Seconds s);
        auto await_transform(RealSeconds s);
        auto await_transform(Until u);
        auto await_transform(std::shared_ptr<AsyncOperation> op);
        auto await_transform(Routine&& child);
    };

    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = nullptr; }
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            handle_ = o.handle_;
            o.handle_ = nullptr;
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool valid() const { return static_cast<bool>(handle_); }
    bool done() const { return !handle_ || handle_.done(); }
    Handle handle() const { return handle_; }
    Handle Release() {
        Handle h = handle_;
        handle_ = nullptr;
        return h;
    }

private:
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = nullptr;
    }
    Handle handle_;
};

namespace detail {

struct SimpleWaitAwaiter {
    Wait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) { SetWait(h.promise().task, h, std::move(wait)); }
    void await_resume() const noexcept {}
};

struct AsyncAwaiter {
    std::shared_ptr<AsyncOperation> op;
    bool await_ready() const noexcept { return !op || op->isDone(); }
    void await_suspend(Routine::Handle h) {
        Wait w;
        w.kind = WaitKind::Async;
        w.op = op;
        SetWait(h.promise().task, h, std::move(w));
    }
    void await_resume() const noexcept {}
};

struct ChildAwaiter {
    Routine child;
    bool await_ready() const noexcept { return !child.valid(); }
    std::coroutine_handle<> await_suspend(Routine::Handle parent) {
        auto& p = child.handle().promise();
        p.task = parent.promise().task;
        p.continuation = parent;
        return child.handle();
    }
    void await_resume() {
        if (child.valid() && child.handle().promise().error) std::rethrow_exception(child.handle().promise().error);
    }
};

// Called when a root routine finishes; defined by the scheduler.
void RootFinished(RoutineTask* task);
// Records the frame to resume next for the task; defined by the scheduler.
void SetLeaf(RoutineTask* task, std::coroutine_handle<> leaf);

// Factories for waits that need the clock; defined by the scheduler.
Wait MakeWait(WaitKind kind, float seconds);

}  // namespace detail

inline auto Routine::promise_type::await_transform(NextFrame) {
    return detail::SimpleWaitAwaiter{detail::MakeWait(detail::WaitKind::NextFrame, 0)};
}
inline auto Routine::promise_type::await_transform(EndOfFrame) {
    return detail::SimpleWaitAwaiter{detail::MakeWait(detail::WaitKind::EndOfFrame, 0)};
}
inline auto Routine::promise_type::await_transform(Seconds s) {
    return detail::SimpleWaitAwaiter{detail::MakeWait(detail::WaitKind::Seconds, s.seconds)};
}
inline auto Routine::promise_type::await_transform(RealSeconds s) {
    return detail::SimpleWaitAwaiter{detail::MakeWait(detail::WaitKind::RealSeconds, s.seconds)};
}
inline auto Routine::promise_type::await_transform(Until u) {
    detail::Wait w = detail::MakeWait(detail::WaitKind::Until, 0);
    w.predicate = std::move(u.predicate);
    return detail::SimpleWaitAwaiter{std::move(w)};
}
inline auto Routine::promise_type::await_transform(std::shared_ptr<AsyncOperation> op) {
    return detail::AsyncAwaiter{std::move(op)};
}
inline auto Routine::promise_type::await_transform(Routine&& child) { return detail::ChildAwaiter{std::move(child)}; }

inline std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
    auto& p = h.promise();
    if (p.continuation) {
        detail::SetLeaf(p.task, p.continuation);
        return p.continuation;
    }
    detail::RootFinished(p.task);
    return std::noop_coroutine();
}

}  // namespace kelm::engine
