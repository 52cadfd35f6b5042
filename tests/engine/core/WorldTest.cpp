/*
 * Tests the world's frame loop and the lifetime of objects, components and scenes. Probe
 * components append the moments they receive to one global list, which the tests compare with the
 * expected order after stepping the world. Other tests follow Ref handles through the kinds of
 * destroy, look objects up by name, path and type, and load scenes. Destroy and LoadScene take
 * effect during a later Step, whereas DestroyImmediate acts at once.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "support/LogCapture.h"
#include "support/WorldFixture.h"

using namespace kelm::engine;
using kelm::test::WorldTest;

namespace {

// Shared by the probes, so it shows the order across objects. WorldPhases clears it before each of
// its tests; a test on plain WorldTest that reads it must clear it itself.
std::vector<std::string> g_events;

// Records every moment with its object's name.
class Recorder : public Behaviour {
    KELM_COMPONENT(Recorder, Behaviour)
public:
    void Awake() override { Log("Awake"); }
    void OnEnable() override { Log("OnEnable"); }
    void Start() override { Log("Start"); }
    void Update() override { Log("Update"); }
    void LateUpdate() override { Log("LateUpdate"); }
    void FixedUpdate() override { Log("FixedUpdate"); }
    void OnDisable() override { Log("OnDisable"); }
    void OnDestroy() override { Log("OnDestroy"); }
    // Entries read "a.Update", with the object's name first, so one list can hold several objects.
    void Log(const char* m) { g_events.push_back(gameObject()->name() + "." + m); }
};

// Adds nothing of its own, so lookups for Recorder can be shown to find a derived type.
class Derived : public Recorder {
    KELM_COMPONENT(Derived, Recorder)
};

class Thrower : public Component {
    KELM_COMPONENT(Thrower, Component)
public:
    int updates = 0;
    void Update() override {
        // Counted before the throw, so the count shows that Update was entered.
        ++updates;
        throw std::runtime_error("boom");
    }
};

// Sets off one thing for each late part of the frame: a routine, an end-of-frame wait and a
// deferred destroy. It needs a child named "victim" in place before its first Update.
class PhaseProbe : public Behaviour {
    KELM_COMPONENT(PhaseProbe, Behaviour)
public:
    void Update() override {
        g_events.push_back("Update");
        // Limits the setup to the first frame; the second frame then shows the routine's place
        // among the moments.
        if (!started) {
            started = true;
            StartRoutine(Loop());
            Destroy(gameObject()->transform()->Find("victim")->gameObject());
        }
    }
    void LateUpdate() override { g_events.push_back("LateUpdate"); }
    Routine Loop() {
        // Waiting a frame first keeps the routine's entries out of the frame that started it.
        co_await NextFrame{};
        g_events.push_back("Routine");
        co_await EndOfFrame{};
        g_events.push_back("EndOfFrame");
    }
    bool started = false;
};

class VictimProbe : public Component {
    KELM_COMPONENT(VictimProbe, Component)
public:
    void OnDestroy() override { g_events.push_back("Destroyed"); }
};

class WorldPhases : public WorldTest {
protected:
    void SetUp() override { g_events.clear(); }
};

}  // namespace

TEST_F(WorldPhases, MomentsRunInOrderAcrossFrames) {
    auto* go = Make("a");
    go->AddComponent<Recorder>();
    EXPECT_EQ(g_events, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    g_events.clear();
    // Start has not run when the fixed step comes up, so that step passes without a FixedUpdate
    // here.
    Step(0.02);  // one fixed step is due
    EXPECT_EQ(g_events, (std::vector<std::string>{"a.Start", "a.Update", "a.LateUpdate"}))
        << "FixedUpdate waits for Start";
    g_events.clear();
    Step(0.02);
    EXPECT_EQ(g_events, (std::vector<std::string>{"a.FixedUpdate", "a.Update", "a.LateUpdate"}));
}

TEST_F(WorldPhases, UpdateRoutinesLateUpdateDestroyEndOfFrame) {
    auto* root = Make("root");
    auto* victim = Make("victim", root);
    victim->AddComponent<VictimProbe>();
    root->AddComponent<PhaseProbe>();
    // Destroy was called in Update, yet the victim's OnDestroy comes after LateUpdate.
    Step();
    EXPECT_EQ(g_events, (std::vector<std::string>{"Update", "LateUpdate", "Destroyed"}));
    g_events.clear();
    // The routine resumes between Update and LateUpdate, and its EndOfFrame wait ends after
    // LateUpdate.
    Step();
    EXPECT_EQ(g_events, (std::vector<std::string>{"Update", "Routine", "LateUpdate", "EndOfFrame"}));
}

TEST_F(WorldPhases, FixedStepsFollowScaledTime) {
    auto* go = Make("a");
    go->AddComponent<Recorder>();
    // An empty frame gets Start out of the way, so that no FixedUpdate is held back in the
    // measured frame. It is also why frameCount ends at 2.
    Step(0.0);
    g_events.clear();
    world->time().set_timeScale(0.5f);
    Step(0.1);  // 0.05 scaled: two fixed steps of 0.02
    EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "a.FixedUpdate"), 2);
    EXPECT_NEAR(world->time().time(), 0.05, 1e-6);
    EXPECT_NEAR(world->time().unscaledTime(), 0.1, 1e-6);
    EXPECT_FLOAT_EQ(world->time().deltaTime(), 0.05f);
    EXPECT_EQ(world->time().frameCount(), 2);
}

TEST_F(WorldPhases, ActivationDrivesEnableDisableAndDeferredAwake) {
    auto* parent = Make("p");
    auto* child = Make("c", parent);
    // Deactivated before the component is added, so its Awake is put off until the parent becomes
    // active.
    parent->SetActive(false);
    child->AddComponent<Recorder>();
    EXPECT_TRUE(g_events.empty()) << "no Awake on an inactive object";
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());
    parent->SetActive(true);
    EXPECT_EQ(g_events, (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
    g_events.clear();
    // Disabling logs OnDisable at once; the parent's deactivation then adds nothing, because the
    // component was already disabled.
    child->GetComponent<Recorder>()->set_enabled(false);
    parent->SetActive(false);
    EXPECT_EQ(g_events, (std::vector<std::string>{"c.OnDisable"}));
}

TEST_F(WorldPhases, ExceptionInMomentIsLoggedAndFrameGoesOn) {
    kelm::test::LogCapture cap;
    auto* go = Make("a");
    auto* t = go->AddComponent<Thrower>();
    // Added after the thrower on the same object, so its updates show that an exception stops
    // neither the frame nor the neighbouring component.
    go->AddComponent<Recorder>();
    Step();
    Step();
    EXPECT_EQ(t->updates, 2);
    EXPECT_EQ(cap.Count(LogLevel::Error, "Thrower.Update"), 2u);
    EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "a.Update"), 2);
}

// Handles after each kind of destroy.
TEST_F(WorldTest, HandleLivenessAfterEachKindOfDestroy) {
    struct Case {
        const char* name;
        std::function<void(GameObject*)> destroy;
        // A delay of 0.25 at 0.1 a frame is passed on the third frame (0.1, 0.2, 0.3). A plain
        // Destroy takes effect at the end of the next step, hence 1.
        int framesUntilDead;  // -1: dead at once
        double dt;
    };
    std::vector<Case> cases = {
        {"immediate", [](GameObject* go) { DestroyImmediate(go); }, -1, 0.1},
        {"end of frame", [](GameObject* go) { Destroy(go); }, 1, 0.1},
        {"after delay", [](GameObject* go) { Destroy(go, 0.25f); }, 3, 0.1},
    };
    for (const auto& c : cases) {
        auto* root = Make(std::string("root-") + c.name);
        auto* child = Make("child", root);
        auto* comp = child->AddComponent<Recorder>();
        // Handles to the root, its child and the child's component are held together to show that
        // the whole subtree dies with the root.
        Ref<GameObject> rootRef(root), childRef(child);
        Ref<Recorder> compRef(comp);
        InstanceId id = root->GetInstanceID();
        c.destroy(root);
        int frames = 0;
        // The limit of 10 frames lets a root that does not die fail the checks instead of hanging
        // the test.
        while (rootRef && frames < 10) {
            Step(c.dt);
            ++frames;
        }
        if (c.framesUntilDead < 0)
            EXPECT_EQ(frames, 0) << c.name;
        else
            EXPECT_EQ(frames, c.framesUntilDead) << c.name;
        EXPECT_FALSE(rootRef) << c.name;
        EXPECT_FALSE(childRef) << c.name << ": the subtree goes too";
        EXPECT_FALSE(compRef) << c.name;
        EXPECT_EQ(rootRef.id(), id) << "the id is kept for diagnostics";
        EXPECT_EQ(GameObject::Find(std::string("root-") + c.name), nullptr);
    }
}

TEST_F(WorldTest, DestroyImmediateRunsOnDestroySynchronouslyForSubtree) {
    g_events.clear();
    auto* a = Make("a");
    auto* b = Make("b", a);
    a->AddComponent<Recorder>();
    b->AddComponent<Recorder>();
    // Drops the Awake and OnEnable entries, leaving just those of the destroy.
    g_events.clear();
    DestroyImmediate(a);
    // The whole subtree is disabled before the first OnDestroy runs, and in both passes the parent
    // comes before the child.
    EXPECT_EQ(g_events, (std::vector<std::string>{"a.OnDisable", "b.OnDisable", "a.OnDestroy", "b.OnDestroy"}));
}

TEST_F(WorldTest, DestroyComponentKeepsObject) {
    auto* go = Make("a");
    auto* r = go->AddComponent<Recorder>();
    Ref<Recorder> ref(r);
    Destroy(r);
    EXPECT_TRUE(ref) << "alive until the end of the frame";
    Step();
    EXPECT_FALSE(ref);
    EXPECT_EQ(go->GetComponent<Recorder>(), nullptr);
    EXPECT_TRUE(Ref<GameObject>(go));
    kelm::test::LogCapture cap;
    // A transform cannot be destroyed separately from its object; the attempt is logged as an
    // error.
    Destroy(go->transform());
    EXPECT_EQ(cap.Count(LogLevel::Error, "Transform"), 1u);
}

TEST_F(WorldTest, InstanceIdsAreNonzeroAndNeverReused) {
    // Objects and their transforms go into one set, so their ids must differ from each other too.
    // Each object is destroyed before the next is made, which would expose a reused id.
    std::set<InstanceId> seen;
    for (int i = 0; i < 50; ++i) {
        auto* go = Make("x");
        EXPECT_NE(go->GetInstanceID(), 0);
        EXPECT_TRUE(seen.insert(go->GetInstanceID()).second);
        EXPECT_TRUE(seen.insert(go->transform()->GetInstanceID()).second);
        DestroyImmediate(go);
    }
}

TEST_F(WorldTest, FindByNameAndPathOnlyActive) {
    auto* a = Make("a");
    auto* b = Make("b", a);
    auto* c = Make("c", b);
    Make("c");  // a root with the same name as the deep one
    EXPECT_EQ(GameObject::Find("b"), b);
    EXPECT_EQ(GameObject::Find("a/b/c"), c);
    EXPECT_EQ(GameObject::Find("/a/b/c"), c);
    EXPECT_EQ(GameObject::Find("/b/c"), nullptr) << "anchored paths start at a root";
    // Without a leading slash a path may begin at any depth, here below the root a.
    EXPECT_EQ(GameObject::Find("b/c"), c);
    // Hides b and what lies under it from GameObject::Find, although c's own flag is still set.
    b->SetActive(false);
    EXPECT_EQ(GameObject::Find("a/b/c"), nullptr);
    EXPECT_EQ(GameObject::Find("b"), nullptr);
    EXPECT_EQ(a->transform()->Find("b/c"), c->transform()) << "Transform.Find sees inactive children";
    EXPECT_EQ(GameObject::Find(""), nullptr);
}

TEST_F(WorldTest, ComponentsByTypeAndByName) {
    auto* a = Make("a");
    auto* b = Make("b", a);
    auto* d = b->AddComponent<Derived>();
    EXPECT_EQ(b->GetComponent<Recorder>(), d) << "derived types count";
    EXPECT_EQ(b->GetComponent("Recorder"), d);
    EXPECT_EQ(b->GetComponent("Behaviour"), d);
    EXPECT_EQ(b->GetComponent("Nope"), nullptr);
    EXPECT_EQ(a->GetComponentInChildren<Recorder>(), d);
    // The search upwards begins with the object itself, so b's own transform is found before a's.
    EXPECT_EQ(b->GetComponentInParent<Transform>(), b->transform());
    b->SetActive(false);
    // Inactive objects are skipped unless true is passed, as on the next line.
    EXPECT_EQ(a->GetComponentInChildren<Recorder>(), nullptr);
    EXPECT_EQ(a->GetComponentInChildren<Recorder>(true), d);
    kelm::test::LogCapture cap;
    auto* byName = a->AddComponent("Derived");
    ASSERT_NE(byName, nullptr);
    EXPECT_EQ(byName->GetType().name, "Derived");
    EXPECT_EQ(a->AddComponent("NoSuchThing"), nullptr);
    EXPECT_EQ(a->AddComponent("Transform"), nullptr);
    // The unknown class and the second Transform are each refused with one error.
    EXPECT_EQ(cap.Count(LogLevel::Error), 2u);
}

TEST_F(WorldTest, SceneLoadKeepsMarkedRootsAndLandsAfterEndOfFrame) {
    auto* kept = Make("kept");
    auto* keptChild = Make("keptChild", kept);
    DontDestroyOnLoad(kept);
    auto* gone = Make("gone");
    Ref<GameObject> goneRef(gone), keptRef(kept), keptChildRef(keptChild);
    bool built = false;
    // Only records the request: gone is still alive until the step, and the builder runs during
    // that step.
    world->LoadScene("Next", [&] {
        built = true;
        Make("fresh");
    });
    EXPECT_TRUE(goneRef);
    Step();
    EXPECT_TRUE(built);
    EXPECT_FALSE(goneRef);
    EXPECT_TRUE(keptRef);
    EXPECT_TRUE(keptChildRef);
    // The mark set on the root holds for its child as well.
    EXPECT_TRUE(keptChild->keepAcrossSceneLoads());
    // What the builder makes must survive the clearing of the old scene.
    EXPECT_NE(GameObject::Find("fresh"), nullptr);
    EXPECT_EQ(world->activeSceneName(), "Next");
    // A child moved out of the kept root stays kept.
    keptChild->transform()->SetParent(nullptr);
    // Without a builder the scene simply starts with the kept objects. fresh was not marked, so
    // this load removes it.
    world->LoadScene("Again", nullptr);
    Step();
    EXPECT_TRUE(keptChildRef);
    EXPECT_EQ(GameObject::Find("fresh"), nullptr);
}
