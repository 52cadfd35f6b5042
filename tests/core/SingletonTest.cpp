/*
 * Checks the life cycle of three singleton bases: BaseSingleton and SingletonComponent, which live
 * on scene objects, and Singleton, a plain object. The component kinds are created or found on the
 * first Instance() call and must be replaced once their object is destroyed. The small classes
 * below exist only to instantiate the templates, and their fields show which instance answered.
 */
#include <gtest/gtest.h>

#include "core/BaseSingleton.h"
#include "core/Singleton.h"
#include "core/SingletonComponent.h"
#include "support/LogCapture.h"
#include "support/WorldFixture.h"

using namespace kelm::engine;
using namespace kelm::core;
using kelm::test::WorldTest;

namespace {

class Manager : public BaseSingleton<Manager> {
    KELM_COMPONENT(Manager, Behaviour)
public:
    int state = 0;
};

// Its creation step does not run the base one.
class OwnAwake : public BaseSingleton<OwnAwake> {
    KELM_COMPONENT(OwnAwake, Behaviour)
protected:
    // Leaving out the base call is deliberate: storing and keeping the instance must work even
    // when a subclass replaces Awake completely.
    void Awake() override { awoke = true; }

public:
    bool awoke = false;
};

class OnDemand : public SingletonComponent<OnDemand> {
    KELM_COMPONENT(OnDemand, Behaviour)
};

class Facade : public Singleton<Facade> {
public:
    int value = 0;
};

}  // namespace

TEST_F(WorldTest, BaseSingletonCreatesOneKeptObject) {
    Manager* m = Manager::Instance();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->gameObject()->name(), "_singleton_Manager");
    EXPECT_TRUE(m->gameObject()->keepAcrossSceneLoads());
    EXPECT_EQ(Manager::Instance(), m);
    world->LoadScene("Other", nullptr);
    Step();
    EXPECT_EQ(Manager::Instance(), m) << "survives scene loads";
}

TEST_F(WorldTest, BaseSingletonFindsAnActiveOneInTheScene) {
    auto* go = Make("placed");
    auto* placed = go->AddComponent<Manager>();
    EXPECT_EQ(Manager::Instance(), placed);
    // The generated name being absent shows that the placed component was used and no second
    // object was made.
    EXPECT_EQ(GameObject::Find("_singleton_Manager"), nullptr);
}

TEST_F(WorldTest, BaseSingletonDuplicateDestroysItsOwnObject) {
    Manager* first = Manager::Instance();
    first->state = 7;
    auto* dupObject = Make("dup");
    dupObject->AddComponent<Manager>();
    // Tracks the object through its destruction, since the raw pointer cannot tell whether its
    // target is still alive.
    Ref<GameObject> dup(dupObject);
    Step();
    EXPECT_FALSE(dup);
    EXPECT_EQ(Manager::Instance(), first);
    // The state of 7 shows that the first instance stayed in place and the newcomer was the one
    // removed, along with its whole object.
    EXPECT_EQ(Manager::Instance()->state, 7);
}

TEST_F(WorldTest, BaseSingletonReplacesADestroyedInstance) {
    Ref<Manager> first(Manager::Instance());
    DestroyImmediate(first->gameObject());
    Manager* second = Manager::Instance();
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(Ref<Manager>(second));
    // Instance ids are compared instead of addresses, so the result holds even if the new
    // component reuses the old memory.
    EXPECT_NE(second->GetInstanceID(), first.id());
}

TEST_F(WorldTest, BaseSingletonWithOwnCreationStepIsStillStoredAndKept) {
    OwnAwake* o = OwnAwake::Instance();
    EXPECT_TRUE(o->awoke);
    EXPECT_TRUE(o->gameObject()->keepAcrossSceneLoads());
    EXPECT_EQ(OwnAwake::Instance(), o);
}

TEST_F(WorldTest, SingletonComponentNeverHandsOutADestroyedOne) {
    OnDemand* a = OnDemand::Instance();
    EXPECT_EQ(a->gameObject()->name(), "OnDemand");
    EXPECT_EQ(OnDemand::Instance(), a);
    Ref<OnDemand> ref(a);
    DestroyImmediate(a->gameObject());
    OnDemand* b = OnDemand::Instance();
    EXPECT_TRUE(Ref<OnDemand>(b));
    EXPECT_NE(b->GetInstanceID(), ref.id());
    // Makes the class forget the stored component, so the next call must hand out a different one
    // although b was not destroyed here.
    OnDemand::CleanInstance();
    EXPECT_NE(OnDemand::Instance(), b);
}

TEST(Singleton, CleanInstanceGivesAFreshObjectAndOldHoldersStayValid) {
    auto a = Facade::Instance();
    a->value = 3;
    EXPECT_EQ(Facade::Instance(), a);
    a->CleanInstance();
    auto b = Facade::Instance();
    EXPECT_NE(a, b);
    EXPECT_EQ(b->value, 0);
    // The old object must outlive CleanInstance for as long as someone holds it, and the new one
    // must not share its value.
    EXPECT_EQ(a->value, 3);
}
