/*
 * Tests coroutine routines and delayed calls that belong to a component. A routine runs inside
 * StartRoutine up to its first wait, and after that Step advances the world by one frame and
 * resumes what is due. The small routines below report through a Trace or a counter held by the
 * test, which must outlive them because they keep references to it. The tests cover nesting, the
 * kinds of wait, stopping, errors, and the dropping of delayed calls.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "support/LogCapture.h"
#include "support/WorldFixture.h"

using namespace kelm::engine;
using kelm::test::WorldTest;

namespace {

class Host : public Behaviour {
    KELM_COMPONENT(Host, Behaviour)
};

struct Trace {
    std::vector<std::string> steps;
    void operator()(std::string s) { steps.push_back(std::move(s)); }
};

Routine Child(Trace& t) {
    t("child start");
    co_await NextFrame{};
    t("child end");
}

Routine Parent(Trace& t) {
    t("parent start");
    // The child runs as part of this routine: it starts at once, and the parent goes on in the
    // same frame in which the child ends.
    co_await Child(t);
    t("parent after child");
}

// op is taken by value, so the coroutine frame shares ownership of it; t and flag are references
// that the caller must keep alive.
Routine Waits(Trace& t, std::shared_ptr<AsyncOperation> op, bool& flag) {
    co_await Seconds{1.0f};
    t("seconds");
    co_await RealSeconds{1.0f};
    t("real");
    co_await Until{[&] { return flag; }};
    t("until");
    co_await op;
    t("async");
}

// The first tick happens in StartRoutine, before any wait, so n frames give n + 1 ticks.
Routine Forever(int& ticks) {
    for (;;) {
        ++ticks;
        co_await NextFrame{};
    }
}

Routine Throws(Trace& t) {
    t("before");
    co_await NextFrame{};
    throw std::runtime_error("bad routine");
}

Routine ChildThrows() {
    co_await NextFrame{};
    throw std::runtime_error("inner");
}

Routine CatchesChild(Trace& t) {
    try {
        // An exception in the awaited child comes out of this co_await, so an ordinary catch
        // handles it.
        co_await ChildThrows();
    } catch (const std::exception& e) {
        t(std::string("caught ") + e.what());
    }
}

}  // namespace

TEST_F(WorldTest, RoutineRunsAtOnceUntilFirstWaitAndNestsInline) {
    auto* h = Make("h")->AddComponent<Host>();
    Trace t;
    h->StartRoutine(Parent(t));
    EXPECT_EQ(t.steps, (std::vector<std::string>{"parent start", "child start"}));
    // One frame is enough to finish the child and then the parent, after which the scheduler holds
    // no routine.
    Step();
    EXPECT_EQ(t.steps.back(), "parent after child");
    EXPECT_EQ(world->scheduler().RoutineCount(), 0u);
}

TEST_F(WorldTest, RoutineWaitsOnScaledRealPredicateAndAsync) {
    auto* h = Make("h")->AddComponent<Host>();
    Trace t;
    auto op = std::make_shared<AsyncOperation>();
    bool flag = false;
    world->time().set_timeScale(0.5f);
    h->StartRoutine(Waits(t, op, flag));
    Step(1.0);  // 0.5 scaled
    EXPECT_TRUE(t.steps.empty());
    Step(1.0);  // 1.0 scaled
    EXPECT_EQ(t.steps, (std::vector<std::string>{"seconds"}));
    // The real-time wait begins where the scaled one ended, so it needs 0.5 + 0.5 unscaled
    // seconds, although only 0.5 scaled seconds pass.
    Step(0.5);
    EXPECT_EQ(t.steps.size(), 1u) << "real seconds ignore the time scale but need the full second";
    Step(0.5);
    EXPECT_EQ(t.steps.back(), "real");
    // The predicate is still false, so another frame changes nothing.
    Step();
    EXPECT_EQ(t.steps.back(), "real");
    flag = true;
    Step();
    EXPECT_EQ(t.steps.back(), "until");
    // The operation is not complete yet; the routine resumes in the step after Complete.
    Step();
    EXPECT_EQ(t.steps.back(), "until");
    op->Complete();
    Step();
    EXPECT_EQ(t.steps.back(), "async");
}

// Ticks are counted as one at the start plus one in the first step. A stop that acts at once
// leaves 2, while an end-of-frame destroy still lets the next step tick, giving 3.
TEST_F(WorldTest, RoutineStopRules) {
    struct Case {
        const char* name;
        std::function<void(Host*, RoutineHandle)> stop;
        int ticks;  // an end-of-frame destroy lets the routine run once more that frame
    };
    std::vector<Case> cases = {
        {"by handle", [](Host* h, RoutineHandle r) { h->StopRoutine(r); }, 2},
        {"all at once", [](Host* h, RoutineHandle) { h->StopAllRoutines(); }, 2},
        {"component destroyed", [](Host* h, RoutineHandle) { DestroyImmediate(h); }, 2},
        {"object destroyed at end of frame", [](Host* h, RoutineHandle) { Destroy(h->gameObject()); }, 3},
        {"object deactivated", [](Host* h, RoutineHandle) { h->gameObject()->SetActive(false); }, 2},
    };
    for (const auto& c : cases) {
        auto* h = Make(c.name)->AddComponent<Host>();
        // Tells after the stop whether the object still exists, since some of the cases destroy
        // it.
        Ref<GameObject> obj(h->gameObject());
        int ticks = 0, other = 0;
        RoutineHandle r = h->StartRoutine(Forever(ticks));
        // Its routine ticks once at the start and once in each of three steps, hence 4.
        auto* bystander = Make("bystander")->AddComponent<Host>();
        bystander->StartRoutine(Forever(other));
        Step();
        EXPECT_EQ(ticks, 2) << c.name;
        c.stop(h, r);
        Step();
        Step();
        EXPECT_EQ(ticks, c.ticks) << c.name;
        EXPECT_EQ(other, 4) << c.name << ": other routines go on";
        EXPECT_FALSE(world->scheduler().IsRunning(r)) << c.name;
        // Both routines hold references to counters local to this loop pass, so nothing may keep
        // ticking once the pass ends.
        DestroyImmediate(bystander->gameObject());
        if (obj) DestroyImmediate(obj.Get());
    }
}

TEST_F(WorldTest, RoutineStoppingItselfEndsAtItsNextWait) {
    auto* h = Make("h")->AddComponent<Host>();
    int after = 0;
    // host and after are parameters, so the coroutine frame stores them; captures would live in
    // the lambda object instead.
    auto self = [](Host* host, int& after) -> Routine {
        co_await NextFrame{};
        host->StopAllRoutines();
        ++after;  // runs on until the next wait
        co_await NextFrame{};
        ++after;
    };
    h->StartRoutine(self(h, after));
    Frames(3);
    EXPECT_EQ(after, 1);
}

TEST_F(WorldTest, RoutineOnInactiveObjectIsRefused) {
    kelm::test::LogCapture cap;
    auto* go = Make("h");
    auto* h = go->AddComponent<Host>();
    go->SetActive(false);
    int ticks = 0;
    // Forever counts before its first wait, so 0 ticks show that a refused routine does not start
    // at all.
    EXPECT_FALSE(h->StartRoutine(Forever(ticks)).valid());
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(cap.Count(LogLevel::Error, "inactive"), 1u);
}

TEST_F(WorldTest, RoutineErrorsAreLoggedOrCaughtByParent) {
    kelm::test::LogCapture cap;
    auto* h = Make("h")->AddComponent<Host>();
    Trace t;
    h->StartRoutine(Throws(t));
    h->StartRoutine(CatchesChild(t));
    // Both routines throw in this frame. The uncaught error is logged once, the one caught by the
    // parent is not logged, and both routines are removed.
    Step();
    EXPECT_EQ(cap.Count(LogLevel::Error, "bad routine"), 1u);
    EXPECT_EQ(t.steps, (std::vector<std::string>{"before", "caught inner"}));
    EXPECT_EQ(world->scheduler().RoutineCount(), 0u);
}

TEST_F(WorldTest, DelayedCallsNeverRunInTheFrameTheyWereMade) {
    auto* h = Make("h")->AddComponent<Host>();
    int zero = 0, later = 0, cancelled = 0;
    h->Invoke([&] { ++zero; }, 0.0f);
    h->Invoke([&] { ++later; }, 0.5f);
    // Even a zero delay waits for the next frame, and a frame of zero length is enough to run it.
    Step(0.0);
    EXPECT_EQ(zero, 1);
    Step(0.25);
    EXPECT_EQ(later, 0);
    // 0.25 + 0.25 reaches the delay of 0.5 exactly, which already counts as due.
    Step(0.25);
    EXPECT_EQ(later, 1);
    h->Invoke([&] { ++cancelled; }, 0.1f);
    EXPECT_TRUE(h->IsInvoking());
    h->CancelInvoke();
    Step(1.0);
    EXPECT_EQ(cancelled, 0);
    EXPECT_FALSE(h->IsInvoking());
}

TEST_F(WorldTest, DelayedCallOfDestroyedOwnerIsDropped) {
    auto* h = Make("h")->AddComponent<Host>();
    int calls = 0;
    h->Invoke([&] { ++calls; }, 0.0f);
    // The call was due in the next step, but it goes away with its owner.
    DestroyImmediate(h->gameObject());
    Step();
    EXPECT_EQ(calls, 0);
}
