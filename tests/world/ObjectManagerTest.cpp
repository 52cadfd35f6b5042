// The object registry: when recycled objects become reusable and when they are destroyed,
// what happens to ids whose objects went behind its back, the pool root, and the log
// lines and errors of the accessors.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "ObjectManagerFixture.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "support/LogCapture.h"

namespace kelm {
namespace {

using engine::GameObject;
using engine::LogLevel;
using engine::Vector3;
using test::kBall;
using test::kBox;
using test::kMissing;
using test::LogCapture;

// Runs a hook when its object is destroyed.
class DestroyHook : public engine::Behaviour {
    KELM_COMPONENT(DestroyHook, engine::Behaviour)
public:
    std::function<void()> hook;

protected:
    // The guard matters because calling an empty std::function throws std::bad_function_call, so
    // an object whose hook was never set is destroyed quietly.
    void OnDestroy() override {
        if (hook) hook();
    }
};

// Compares axis by axis with an absolute tolerance of 0.001, which absorbs float rounding in
// transform arithmetic. A NaN on any axis makes the result false.
bool Near(const Vector3& a, const Vector3& b) {
    return std::abs(a.x - b.x) < 1e-3f && std::abs(a.y - b.y) < 1e-3f && std::abs(a.z - b.z) < 1e-3f;
}

// ---- timing ---------------------------------------------------------------------------

enum class State { InUse, Waiting, Pooled, Destroyed };

// Lets a failed state check print words instead of enum numbers. The switch has no default, so a
// compiler with switch warnings on can point out a new State that lacks a name.
const char* StateName(State s) {
    switch (s) {
        case State::InUse:
            return "in use";
        case State::Waiting:
            return "waiting";
        case State::Pooled:
            return "pooled";
        case State::Destroyed:
            return "destroyed";
    }
    return "?";
}

// The steps a timing case is written in. Each one reads only the Event fields named beside it, and
// the rest keep their defaults.
enum class Op {
    Create,        // obj := CreateOrGetObj(Box)
    CreateMany,    // arg objects of Box
    Recycle,       // RecycleObj(obj, arg)
    RecycleMany,   // RecycleObj(each of CreateMany, arg)
    Expect,        // obj is in state `state`
    ExpectParked,  // obj stands at the parking position
    ExpectSame,    // obj and other have the same id
    ExpectCount,   // arg records registered
    ExpectNext,    // the pending recycle deadline is arg; none when arg < 0
    NextCheck,     // frames until the first destroy check at or after `at`
    NewWorld,      // game time starts again at 0 in a new world; the registry stays
};

// One step of a case. Cases are written as positional initialisers, so the field order is part of
// their format: {1.0, ExpectSame, 'C', 0, State::InUse, 'B'} has to fill arg and state just to
// reach other.
struct Event {
    // NextCheck takes this as the earliest time its check may have, and NewWorld ignores it.
    double at;  // game time reached (by frames) before the event
    Op op;
    // A letter that stands for an object id within one case. An Expect on a letter that was never
    // created throws from ids.at and so fails the test.
    char obj = 0;
    // A delay in seconds, a number of objects or records, or a deadline in game seconds, depending
    // on op. It is 64 bits wide because one case expects a deadline beyond the 32-bit range.
    int64_t arg = 0;
    State state = State::InUse;
    char other = 0;
};

struct TimingCase {
    const char* name;
    std::vector<Event> events;
};

class ObjectManagerTest : public test::ObjectManagerFixture {};

class Timing : public test::ObjectManagerFixture {
protected:
    // Derives the state from the registry's record alone, so Destroyed means that the record is
    // gone. isUsed is tested before inCache, and a record with neither flag set is one whose
    // recycle delay is still running.
    State StateOf(int32_t id) const {
        auto data = om.GetObjData(id);
        if (!data) return State::Destroyed;
        if (data->isUsed) return State::InUse;
        return data->inCache ? State::Pooled : State::Waiting;
    }

    // Plays the events in order against the fixture's registry and world. Time is advanced first
    // and the operation applied after it, so an expectation sees whatever the registry did in the
    // frames leading up to it.
    void Run(const TimingCase& c) {
        // Ids are kept across NewWorld, so a case can still ask about an object that belonged to
        // the previous world.
        std::map<char, int32_t> ids;
        std::vector<int32_t> many;
        for (const Event& e : c.events) {
            SCOPED_TRACE(testing::Message() << "event at " << e.at << ", op " << static_cast<int>(e.op));
            if (e.op == Op::NextCheck) {
                // The body is empty because the condition does the work: at least one frame is
                // run, and the loop ends on a frame that had a check and has reached the time.
                // Three NextCheck events at 8.0 therefore stop at three successive checks, not
                // three times at the same one.
                while (!(Frame() && world->time().time() >= e.at)) {
                }
            } else if (e.op == Op::NewWorld) {
                // The old world is torn down before its successor is built on the same clock,
                // while the registry keeps its records. The continue skips RunTo, which would
                // otherwise move the new world's time on.
                world.reset();
                world = std::make_unique<engine::World>(&clock);
                continue;
            } else {
                RunTo(e.at);
            }
            switch (e.op) {
                case Op::Create:
                    ids[e.obj] = om.CreateOrGetObj(kBox);
                    break;
                case Op::CreateMany:
                    for (int64_t i = 0; i < e.arg; ++i) many.push_back(om.CreateOrGetObj(kBox));
                    break;
                case Op::Recycle:
                    // The cast hands the registry the 32-bit delay it is called with elsewhere.
                    // The largest value used is kInt32Max, so nothing is cut off.
                    om.RecycleObj(ids.at(e.obj), static_cast<int32_t>(e.arg));
                    break;
                case Op::RecycleMany:
                    for (int32_t id : many) om.RecycleObj(id, static_cast<int32_t>(e.arg));
                    break;
                case Op::Expect: {
                    const int32_t id = ids.at(e.obj);
                    EXPECT_STREQ(StateName(StateOf(id)), StateName(e.state)) << e.obj;
                    // A record can outlive its object, so the active flag is compared only where
                    // there is still an object to ask. Anything not in use must be inactive, which
                    // includes a waiting object that has not reached the pool yet.
                    if (GameObject* go = om.GetObjData(id) ? om.GetObjData(id)->m_obj.Get() : nullptr) {
                        EXPECT_EQ(go->activeSelf(), e.state == State::InUse) << e.obj;
                    }
                    break;
                }
                case Op::ExpectParked: {
                    GameObject* go = om.GetObjById(ids.at(e.obj));
                    // A failed ASSERT returns from Run only, not from the test, which is why the
                    // caller looks at HasFatalFailure afterwards.
                    ASSERT_NE(go, nullptr);
                    EXPECT_TRUE(Near(go->transform()->position(), om.m_RecyclePos)) << e.obj;
                    break;
                }
                case Op::ExpectSame:
                    EXPECT_EQ(ids.at(e.obj), ids.at(e.other));
                    break;
                case Op::ExpectCount:
                    EXPECT_EQ(om.m_ObjectDict.size(), static_cast<size_t>(e.arg));
                    break;
                case Op::ExpectNext:
                    // A negative arg becomes nullopt, the registry's answer when no recycle is
                    // pending. Zero stays usable as a real deadline.
                    EXPECT_EQ(om.nextTimeSamp(), e.arg < 0 ? std::nullopt : std::optional<int64_t>(e.arg));
                    break;
                // Both were dealt with before the switch and are listed here so that it names
                // every Op.
                case Op::NextCheck:
                case Op::NewWorld:
                    break;
            }
        }
    }
};

// Kept as int64_t so that the sum 10 + kInt32Max in the case below is computed in 64 bits and
// gives 2147483657 instead of overflowing.
constexpr int64_t kInt32Max = std::numeric_limits<int32_t>::max();

TEST_F(Timing, RecycledObjectsArePooledThenDestroyedOnTime) {
    using enum Op;
    // The deadlines in these cases follow one sum: whole seconds of the current time, plus the
    // delay, plus 8 for destruction. A delay of 5 at 10.7 gives 10 + 5 = 15 for pooling and 15 + 8
    // = 23 for destruction; an immediate recycle at 0.5 gives 8. A destroy deadline is acted on by
    // a periodic check, so the object may outlast it a little, and these steps wait with NextCheck
    // instead of naming an exact time.
    const TimingCase cases[] = {
        {"a delay of 5 at 10.7 s: pooled at 15, destroyed by the first check at or after 23",
         {{10.7, Create, 'A'},
          {10.7, Recycle, 'A', 5},
          {10.7, Expect, 'A', 0, State::Waiting},
          {10.7, ExpectNext, 0, 15},
          {14.9, Expect, 'A', 0, State::Waiting},
          {15.05, Expect, 'A', 0, State::Pooled},
          {15.05, ExpectNext, 0, -1},
          {22.9, Expect, 'A', 0, State::Pooled},
          {23.0, NextCheck},
          {23.0, Expect, 'A', 0, State::Destroyed}}},
        {"last in, first out",
         {{0.5, Create, 'A'},
          {0.5, Create, 'B'},
          {0.5, Recycle, 'A', 0},
          {0.5, Recycle, 'B', 0},
          {1.0, Create, 'C'},
          {1.0, ExpectSame, 'C', 0, State::InUse, 'B'},
          {1.0, Create, 'D'},
          {1.0, ExpectSame, 'D', 0, State::InUse, 'A'}}},
        {"200 ids on one deadline go 80, 80 and 40 a check",
         {{0.5, CreateMany, 0, 200},
          {0.5, RecycleMany, 0, 0},
          {8.0, NextCheck},
          {8.0, ExpectCount, 0, 120},
          {8.0, NextCheck},
          {8.0, ExpectCount, 0, 40},
          {8.0, NextCheck},
          {8.0, ExpectCount, 0, 0}}},
        {"an immediate recycle parks the object, and the next create takes it back there",
         {{0.5, Create, 'A'},
          {0.5, Recycle, 'A', 0},
          {0.5, Expect, 'A', 0, State::Pooled},
          {0.5, ExpectParked, 'A'},
          {2.0, Create, 'B'},
          {2.0, ExpectSame, 'B', 0, State::InUse, 'A'},
          {2.0, Expect, 'B', 0, State::InUse},
          {2.0, ExpectParked, 'B'}}},
        {"a reused object keeps its earlier destroy deadline",
         {{0.5, Create, 'A'},
          {0.5, Recycle, 'A', 0},  // destroy deadline 8
          {1.0, Create, 'B'},
          {1.0, ExpectSame, 'B', 0, State::InUse, 'A'},
          {1.0, Recycle, 'B', 5},  // pooled at 6, destroy deadline 14
          {8.0, NextCheck},
          {8.0, Expect, 'A', 0, State::Destroyed}}},
        {"a shorter delay does not wait behind a later pending deadline",
         {{0.5, Create, 'A'},
          {0.5, Create, 'B'},
          {0.5, Recycle, 'A', 10},
          {0.5, Recycle, 'B', 2},
          {0.5, ExpectNext, 0, 2},
          {2.01, Expect, 'B', 0, State::Pooled},
          {2.01, Expect, 'A', 0, State::Waiting},
          {2.01, ExpectNext, 0, 10},
          {10.01, Expect, 'A', 0, State::Pooled}}},
        {"a new deadline equal to a handled one is handled",
         {{5.5, Create, 'A'},
          {5.5, Recycle, 'A', 2},
          {7.01, Expect, 'A', 0, State::Pooled},
          {0.0, NewWorld},
          {5.5, Create, 'B'},  // A went with its world
          {5.5, Recycle, 'B', 2},
          {5.5, ExpectNext, 0, 7},
          {7.01, Expect, 'B', 0, State::Pooled}}},
        {"deadlines past the 32-bit range stay in the future",
         {{10.5, Create, 'A'},
          {10.5, Recycle, 'A', kInt32Max},
          {10.5, ExpectNext, 0, 10 + kInt32Max},
          {40.0, Expect, 'A', 0, State::Waiting}}},
        {"a negative delay recycles at once",
         {{0.5, Create, 'A'},
          {0.5, Recycle, 'A', -3},
          {0.5, ExpectNext, 0, -1},
          {0.5, Expect, 'A', 0, State::Pooled},
          {0.5, ExpectParked, 'A'}}},
    };
    for (const TimingCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The registry is shared by all the cases, so it is emptied first, while the world its
        // objects live in still exists. The new world then starts game time at 0, which the
        // absolute times in the events rely on.
        om.DestroyAll();
        om.m_delay = 0.0f;
        world.reset();
        world = std::make_unique<engine::World>(&clock);
        LogCapture quiet;  // the new-world case logs the record it drops
        Run(c);
        // Without this, a case broken off in the middle would be followed by the others, and their
        // failures would hide the first one.
        if (HasFatalFailure()) return;
    }
}

// The fraction is dropped before the delay is added: 10.7 is stamped as 10, and the destroy
// deadline is 10 + 5 + 8 = 23. The queue entry exists as soon as the object is recycled, before it
// is pooled.
TEST_F(Timing, DelayedRecycleStampsTheWholeSecondsOfGameTime) {
    RunTo(10.7);
    const int32_t id = om.CreateOrGetObj(kBox);
    om.RecycleObj(id, 5);
    EXPECT_EQ(om.GetObjData(id)->RecycleTimeSamp, 10);
    // Asserted, not expected, because begin() of an empty queue must not be dereferenced on the
    // next line.
    ASSERT_EQ(om.m_DestroyQueue.size(), 1u);
    EXPECT_EQ(om.m_DestroyQueue.begin()->first, 23);
}

// ---- records whose objects went behind the registry's back ----------------------------

TEST_F(ObjectManagerTest, ARemovedRecordLeavesNoIdInItsReuseList) {
    // One way for the registry to discover that an object has gone, with the name shown when that
    // way fails.
    struct Case {
        const char* noticedBy;
        std::function<void(int32_t)> notice;
    };
    const Case cases[] = {
        {"RecycleObj", [this](int32_t id) { om.RecycleObj(id); }},
        {"MoveOneToPool", [this](int32_t id) { om.MoveOneToPool(id); }},
        {"MoveToPool", [this](int32_t) { RunTo(world->time().time() + 2.0); }},  // the delay comes due
    };
    // Each round puts one id in the reuse list and on a deadline too, destroys the object
    // directly, and lets a single call notice. The record and the list entry must both go, or a
    // later create could hand out an id without an object.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.noticedBy);
        const int32_t id = om.CreateOrGetObj(kBox);
        om.RecycleObj(id);     // pooled: in the reuse list
        om.RecycleObj(id, 1);  // and waiting for a deadline as well
        engine::DestroyImmediate(om.GetObjById(id));
        c.notice(id);
        EXPECT_EQ(om.GetObjData(id), nullptr);
        // The list itself stays under its template name when its last id is removed; at() would
        // throw if the key had gone too.
        EXPECT_TRUE(om.m_SameNameObjectPools.at(kBox).empty());
        const int32_t fresh = om.CreateOrGetObj(kBox);
        EXPECT_NE(fresh, id);
        EXPECT_NE(om.GetObjById(fresh), nullptr);
        // Clears the fresh object and the deadlines left over, so that the next way starts with an
        // empty registry.
        om.DestroyAll();
    }

    // An id that is not registered any more is skipped by the reuse walk.
    om.m_SameNameObjectPools[kBox] = {123456789};
    // The list was written by hand and its only id has no record, so the walk runs out of
    // candidates and a new object has to be made.
    const int32_t fresh = om.CreateOrGetObj(kBox);
    EXPECT_NE(fresh, 123456789);
    EXPECT_NE(om.GetObjById(fresh), nullptr);
}

// ---- pool root and teardown ------------------------------------------------------------

size_t RootsNamed(const engine::World& w, const std::string& name) {
    // Each root adds 0 or 1. Liveness is tested first, so a destroyed root that is still in the
    // list is neither counted nor asked for its name.
    size_t n = 0;
    for (GameObject* root : w.roots()) n += root->IsAlive() && root->name() == name;
    return n;
}

// Follows the pool root through its whole life: missing, made, destroyed from outside, made again
// and torn down. The steps build on each other, and no frame runs before the last one, so the
// delayed recycle of the first ball stays pending throughout.
TEST_F(ObjectManagerTest, PoolRootIsMadeOnceAndADestroyedOneCountsAsNone) {
    // Before Init a detached recycle goes to the top level.
    const int32_t a = om.CreateOrGetObj(kBall);
    GameObject* father = Make("father");
    father->transform()->set_position({1, 2, 3});
    om.SetParent(a, father->transform());
    // The ball sat at its father's origin, (1, 2, 3) in the world, and must still be there
    // afterwards. Detaching keeps the world position, and with a delay of 2 the ball is not moved
    // to the parking position yet.
    om.RecycleObjWithOutParent(a, 2);
    EXPECT_EQ(om.GetObjById(a)->transform()->parent(), nullptr);
    EXPECT_TRUE(Near(om.GetObjById(a)->transform()->position(), {1, 2, 3}));

    om.Init();
    om.Init();  // keeps the live root
    EXPECT_EQ(RootsNamed(*world, "ObjectPool"), 1u);
    // A raw pointer is enough here: it is used while the root lives, and later only to compare
    // addresses.
    GameObject* root = om.objectPool.Get();
    ASSERT_NE(root, nullptr);
    EXPECT_NE(root->GetComponent("PersistAcrossScenes"), nullptr);
    const int32_t b = om.CreateOrGetObj(kBall, father->transform());
    // Recycled with the third argument true, the ball leaves its father and hangs under the root.
    // That is what makes it disappear with the root a few lines further down.
    om.RecycleObj(b, 0, true);
    EXPECT_EQ(om.GetObjById(b)->transform()->parent(), root->transform());

    engine::DestroyImmediate(root);
    LogCapture log;
    // The first ball cannot be taken instead, because it is still waiting out its delay and is not
    // in the reuse list.
    const int32_t c = om.CreateOrGetObj(kBall, father->transform());
    EXPECT_NE(c, b);  // b went with the root: dropped, and a new ball made
    EXPECT_EQ(om.GetObjData(b), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error, "发生错误"), 1u);
    om.RecycleObjWithOutParent(c);
    EXPECT_EQ(om.GetObjById(c)->transform()->parent(), nullptr);
    om.Init();  // a destroyed root is none: a new one
    ASSERT_NE(om.objectPool.Get(), nullptr);
    // The address comparison is meaningful because no frame has ended since the old root was
    // destroyed. The world still holds it, so its memory cannot have been given to the new one.
    EXPECT_NE(om.objectPool.Get(), root);

    // DestroyAll: objects now, the root at the end of the frame; Init is needed again.
    engine::Ref<GameObject> objA = om.GetObjById(a);
    // Copied before DestroyAll, which empties objectPool; otherwise nothing would be left to show
    // that the root lives until the frame ends.
    engine::Ref<GameObject> newRoot = om.objectPool;
    om.DestroyAll();
    EXPECT_FALSE(objA.IsAlive());
    EXPECT_TRUE(om.m_ObjectDict.empty() && om.m_SameNameObjectPools.empty() && om.m_WaitRecycleMap.empty() &&
                om.m_DestroyQueue.empty());
    EXPECT_EQ(om.nextTimeSamp(), std::nullopt);
    EXPECT_EQ(om.objectPool.Get(), nullptr);
    EXPECT_TRUE(newRoot.IsAlive());
    // Finishes the frame, which is when the deferred destruction of the root is carried out.
    Step();
    EXPECT_FALSE(newRoot.IsAlive());
}

// DestroyAll runs component code that calls back into the same registry. The records must
// therefore be out of the way before the objects are destroyed, or the hooks would change
// containers that are being walked and have their new entries wiped.
TEST_F(ObjectManagerTest, DestroyHooksThatCallBackFindAFreshRegistry) {
    std::vector<int32_t> made;
    for (int i = 0; i < 3; ++i) {
        const int32_t id = om.CreateOrGetObj(kBox);
        auto* hook = om.GetObjById(id)->AddComponent<DestroyHook>();
        // The hook is attached only to the first three objects. The ones it creates carry none, so
        // destruction does not set off further creations.
        hook->hook = [this, &made] {
            const int32_t again = om.CreateOrGetObj(kBox);
            om.RecycleObj(again, 1);
            made.push_back(again);
        };
        made.push_back(id);
    }
    // A copy, because the hooks append to made while DestroyAll is running.
    const std::vector<int32_t> first = made;
    om.DestroyAll();
    for (int32_t id : first) EXPECT_EQ(om.GetObjData(id), nullptr);
    // Three ids from the loop and one from each hook, so every hook ran exactly once. Asserted
    // because the loop below indexes past the first three.
    ASSERT_EQ(made.size(), 6u);
    EXPECT_EQ(om.m_ObjectDict.size(), 3u);
    // What the hooks made lives in the emptied registry and is handled as usual.
    RunTo(world->time().time() + 1.5);
    // Starts at 3 to cover only what the hooks made. Their delay of 1 is due at most one second
    // after the recycle, so 1.5 seconds are enough to pool them and far too few for the destroy
    // deadline 8 seconds later.
    for (size_t i = 3; i < made.size(); ++i) {
        auto data = om.GetObjData(made[i]);
        ASSERT_NE(data, nullptr);
        EXPECT_TRUE(data->inCache);
        EXPECT_NE(data->m_obj.Get(), nullptr);
    }
}

// ---- log lines and errors -------------------------------------------------------------

TEST_F(ObjectManagerTest, UnknownAndDestroyedIdsAreLoggedOrRaised) {
    // The cases share three kinds of id: one with a living object, one whose record remains
    // although its object was destroyed, and one that has no record. Most accessors answer
    // differently to the last two, so both are needed.
    const int32_t live = om.CreateOrGetObj(kBox);
    const int32_t gone = om.CreateOrGetObj(kBall);
    engine::DestroyImmediate(om.GetObjById(gone));
    constexpr int32_t unknown = 424242;

    // One call together with its complete log output. A case without lines and without loaderLines
    // demands silence.
    struct Case {
        const char* call;
        std::function<void()> run;
        std::vector<std::pair<LogLevel, std::string>> lines;  // exactly these, in order (beginnings)
        bool throws = false;
        bool loaderLines = false;  // the loader logs its own reason instead
    };
    const std::string kNoObj = "该对象已经不存在GetObjById";
    const std::string kDestroyed = "对象已被销毁";
    // The lookup logs an error for an id without a record and says nothing for a destroyed object.
    // Callers add their own lines to that, so GetComponent gives two lines for an unknown id and
    // one for a destroyed object. The cases run in this order on the same ids, and none may remove
    // the record of the destroyed ball.
    const Case cases[] = {
        {"GetObjById unknown", [&] { EXPECT_EQ(om.GetObjById(unknown), nullptr); }, {{LogLevel::Error, kNoObj}}},
        {"GetObjById destroyed", [&] { EXPECT_EQ(om.GetObjById(gone), nullptr); }, {}},
        {"GetComponent unknown",
         [&] { EXPECT_EQ(om.GetComponent(unknown, "Transform"), nullptr); },
         {{LogLevel::Error, kNoObj}, {LogLevel::Info, "没有找到该对象"}}},
        {"GetComponent destroyed",
         [&] { EXPECT_EQ(om.GetComponent(gone, "Transform"), nullptr); },
         {{LogLevel::Info, "没有找到该对象"}}},
        {"SetParentById unknown child",
         [&] { om.SetParentById(unknown, live); },
         {{LogLevel::Error, "该对象已经不存在SetParentById"}}},
        {"SetParentById destroyed parent", [&] { om.SetParentById(live, gone); }, {{LogLevel::Error, kDestroyed}}},
        {"SetParentById unknown parent",
         [&] { om.SetParentById(live, unknown); },
         {{LogLevel::Error, "SetParentById: parent id 424242 is not registered"}},
         true},
        {"SetParent unknown",
         [&] { om.SetParent(unknown, nullptr); },
         {{LogLevel::Error, kNoObj}, {LogLevel::Error, kDestroyed}}},
        {"SetActive destroyed", [&] { om.SetActive(gone, true); }, {{LogLevel::Error, kDestroyed}}},
        {"setters on unknown ids log the lookup only",
         [&] {
             om.SetPos(unknown, 1, 2, 3);
             om.SetObjName(unknown, "x");
         },
         {{LogLevel::Error, kNoObj}, {LogLevel::Error, kNoObj}}},
        {"setters on destroyed objects are quiet", [&] { om.SetScale(gone, 2); }, {}},
        {"SetObjLayer unknown", [&] { om.SetObjLayer(unknown, 3); }, {{LogLevel::Error, kNoObj}}, true},
        {"SetObjLayer destroyed is quiet", [&] { om.SetObjLayer(gone, 3, true); }, {}},
        {"RecycleObj unknown is quiet", [&] { om.RecycleObj(unknown, 5); }, {}},
        {"MoveOneToPool 0", [&] { om.MoveOneToPool(0); }, {{LogLevel::Error, "回收ID异常  0"}}},
        {"MoveOneToPool unknown", [&] { om.MoveOneToPool(unknown); }, {{LogLevel::Error, "回收ID异常  424242"}}},
        {"MoveOneToPool in use",
         [&] {
             // The call must refuse an object in use and leave it as it was: still active and not
             // marked as pooled.
             om.MoveOneToPool(live);
             EXPECT_FALSE(om.GetObjData(live)->inCache);
             EXPECT_TRUE(om.GetObjById(live)->activeSelf());
         },
         {{LogLevel::Error, "该物体正在使用中"}}},
        {"a template that loads nothing", [&] { om.CreateOrGetObj(kMissing); }, {}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        // Created anew for each case, so lines from earlier calls do not count.
        LogCapture log;
        if (c.throws)
            EXPECT_THROW(c.run(), std::runtime_error);
        else
            EXPECT_NO_THROW(c.run());
        const auto lines = log.Lines();
        if (c.loaderLines) {
            EXPECT_TRUE(log.Contains(kMissing));
            continue;
        }
        // Asserted so that the loop can index both lists with the same i.
        ASSERT_EQ(lines.size(), c.lines.size());
        for (size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i].level, c.lines[i].first);
            // rfind with start position 0 can match only at the very beginning, which makes this a
            // prefix test. Whatever follows the prefix is left open.
            EXPECT_EQ(lines[i].text.rfind(c.lines[i].second, 0), 0u) << lines[i].text;
        }
    }
    // The failed creation keeps the empty reuse list it made for the name.
    ASSERT_EQ(om.m_SameNameObjectPools.count(kMissing), 1u);
    // An empty list is harmless to later creates, which just find no candidate in it.
    EXPECT_TRUE(om.m_SameNameObjectPools.at(kMissing).empty());

    // A pooled object destroyed behind the registry's back is dropped by the reuse walk.
    const int32_t pooled = om.CreateOrGetObj(kBall);
    om.RecycleObj(pooled);
    // A recognisable stamp: the drop logs the template name followed by this number, and the last
    // check looks for exactly that.
    om.GetObjData(pooled)->RecycleTimeSamp = 7;
    engine::DestroyImmediate(om.GetObjById(pooled));
    // Makes sure the record still claims to be pooled, so the missing object is the only sign that
    // it cannot be reused.
    om.GetObjData(pooled)->inCache = true;
    LogCapture log;
    const int32_t fresh = om.CreateOrGetObj(kBall);
    EXPECT_NE(fresh, pooled);
    EXPECT_EQ(om.GetObjData(pooled), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error, "发生错误============================="), 1u);
    EXPECT_EQ(log.Count(LogLevel::Error, std::string(kBall) + "      7"), 1u);
}

// ---- accessors ------------------------------------------------------------------------

TEST_F(ObjectManagerTest, AccessorsMoveNameAndLayerTheObject) {
    GameObject* father = Make("father");
    father->transform()->set_position({10, 0, 0});
    // A parent given at creation does not move the box: it stays at the world origin, which is
    // (-10, 0, 0) relative to its father.
    const int32_t a = om.CreateOrGetObj(kBox, father->transform());
    GameObject* box = om.GetObjById(a);
    EXPECT_EQ(box->transform()->parent(), father->transform());
    EXPECT_TRUE(Near(box->transform()->position(), {0, 0, 0}));  // world position kept

    const int32_t b = om.CreateOrGetObj(kBall);
    om.SetPos(b, 5, 0, 0);
    om.SetParentById(b, a);  // world position kept
    EXPECT_EQ(om.GetObjById(b)->transform()->parent(), box->transform());
    EXPECT_TRUE(Near(om.GetObjById(b)->transform()->position(), {5, 0, 0}));
    // The two ways to set a parent differ. SetParentById kept the ball at x = 5 in the world;
    // SetParent keeps the local 5, so under a father at x = 10 the ball lands at 15.
    om.SetParent(b, father->transform());  // local position kept
    EXPECT_TRUE(Near(om.GetObjById(b)->transform()->localPosition(), {5, 0, 0}));
    EXPECT_TRUE(Near(om.GetObjById(b)->transform()->position(), {15, 0, 0}));

    om.SetLocalPos(b, 1, 2, 3);
    EXPECT_TRUE(Near(om.GetObjById(b)->transform()->localPosition(), {1, 2, 3}));
    om.SetRota(b, 0, 90, 0);
    // Turns on from the current rotation instead of replacing it: 90 + 45 = 135.
    om.Rotate(b, 0, 45, 0);
    EXPECT_TRUE(Near(om.GetObjById(b)->transform()->localEulerAngles(), {0, 135, 0}));
    om.SetScale(b, 2);
    EXPECT_TRUE(Near(om.GetObjById(b)->transform()->localScale(), {2, 2, 2}));
    om.SetDetailScale(b, 1, 2, 3);
    EXPECT_TRUE(Near(om.GetObjById(b)->transform()->localScale(), {1, 2, 3}));
    om.SetObjName(b, "renamed");
    EXPECT_EQ(om.GetObjById(b)->name(), "renamed");
    om.SetActive(b, false);
    EXPECT_FALSE(om.GetObjById(b)->activeSelf());
    EXPECT_EQ(om.GetComponent(a, "Transform"), box->transform());
    EXPECT_EQ(om.GetComponent(a, "Camera"), nullptr);
    // Returns the object itself instead of its id, and the new object carries the plain name of
    // its template.
    EXPECT_EQ(om.CreateAndGetObj(kBall)->name(), "Ball");

    GameObject* child = box->transform()->Find("Child")->gameObject();
    GameObject* hidden = box->transform()->Find("Hidden")->gameObject();
    // Without the third argument the layer is set on the object alone; with true it also reaches
    // its active descendants.
    om.SetObjLayer(a, 5);
    EXPECT_EQ(box->layer(), 5);
    EXPECT_EQ(child->layer(), 0);
    om.SetObjLayer(a, 6, true);
    EXPECT_EQ(box->layer(), 6);
    EXPECT_EQ(child->layer(), 6);
    EXPECT_EQ(hidden->layer(), 0);  // inactive descendants keep theirs

    // Made outside the registry: it has no record and is never pooled, so the test destroys it
    // itself.
    GameObject* plain = om.NewObject();
    EXPECT_EQ(plain->name(), "New Game Object");
    EXPECT_EQ(om.m_ObjectDict.count(plain->GetInstanceID()), 0u);
    EXPECT_FALSE(om.ObjectIsNull(plain));
    engine::DestroyImmediate(plain);
    EXPECT_TRUE(om.ObjectIsNull(plain));  // still held by the world until the frame ends
    EXPECT_TRUE(om.ObjectIsNull(nullptr));
}

}  // namespace
}  // namespace kelm
