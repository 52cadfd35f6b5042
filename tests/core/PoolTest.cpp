/*
 * Checks two pools that hand out the most recently returned item first. ObjectPool holds plain
 * elements and runs one hook on Get and another on Release; it raises when empty. SceneObjectPool
 * fills itself from a template, parks its objects inactive under a root and makes another one when
 * it runs out. The scene tests read its stack directly to know which object comes next.
 */
#include <gtest/gtest.h>

#include "core/ObjectPool.h"
#include "core/SceneObjectPool.h"
#include "engine/core/Transform.h"
#include "support/LogCapture.h"
#include "support/WorldFixture.h"

using namespace kelm::engine;
using namespace kelm::core;
using kelm::test::WorldTest;

TEST(ObjectPool, LastInFirstOutWithHooks) {
    int a = 1, b = 2;
    std::vector<int*> got, released;
    ObjectPool<int*> pool([&](int*& e) { got.push_back(e); }, [&](int*& e) { released.push_back(e); });
    pool.Release(&a);
    pool.Release(&b);
    EXPECT_EQ(pool.countInactive(), 2);
    EXPECT_EQ(pool.countAll(), 0);
    // Active is all minus inactive, 0 - 2. Released elements that the pool did not create are not
    // added to the total, so the figure can go negative.
    EXPECT_EQ(pool.countActive(), -2);
    EXPECT_EQ(pool.Get(), &b);
    EXPECT_EQ(pool.Get(), &a);
    EXPECT_EQ(got, (std::vector<int*>{&b, &a}));
    EXPECT_EQ(released, (std::vector<int*>{&a, &b}));
}

TEST(ObjectPool, ReleaseOfTopElementIsRefusedAndEmptyGetIsAnError) {
    kelm::test::LogCapture cap;
    int a = 1;
    int releases = 0;
    ObjectPool<int*> pool(nullptr, [&](int*&) { ++releases; });
    pool.Release(&a);
    // The element is already on top of the stack, so this call only logs: no hook runs and nothing
    // is pushed.
    pool.Release(&a);
    EXPECT_EQ(cap.Count(LogLevel::Error, "Internal error. Trying to destroy object that is already released to pool."),
              1u);
    EXPECT_EQ(pool.countInactive(), 1) << "never handed out twice";
    EXPECT_EQ(releases, 1);
    EXPECT_EQ(pool.Get(), &a);
    EXPECT_THROW(pool.Get(), PoolEmptyError);
}

namespace {
std::shared_ptr<FunctionTemplate> CubeTemplate(int& made) {
    // The counter is captured by reference and has to outlive the template and any pool that uses
    // it.
    return std::make_shared<FunctionTemplate>("Cube", [&made](Transform* parent) {
        ++made;
        auto* go = GameObject::Create("Cube");
        if (parent) go->transform()->SetParent(parent, false);
        return go;
    });
}
}  // namespace

TEST_F(WorldTest, SceneObjectPoolParksAndHandsOutObjects) {
    int made = 0;
    auto* root = Make("pool");
    root->transform()->set_position({5, 5, 5});
    SceneObjectPool pool("cubes", CubeTemplate(made), 2, root->transform());
    EXPECT_EQ(made, 2);
    ASSERT_EQ(pool.availableObjStack.size(), 2u);
    GameObject* parked = pool.availableObjStack.back().Get();
    EXPECT_FALSE(parked->activeSelf());
    EXPECT_EQ(parked->transform()->parent(), root->transform());
    // The template leaves the cube at local zero, which is world x 5 under this root, so 0 shows
    // that the pool sets the world position itself.
    EXPECT_FLOAT_EQ(parked->transform()->position().x, 0.0f) << "world position reset under the root";

    GameObject* a = pool.NextAvailableObject();
    EXPECT_EQ(a, parked);
    EXPECT_TRUE(a->activeSelf());
    // Takes the second and last parked object, so the next call finds the stack empty.
    pool.NextAvailableObject();
    GameObject* c = pool.NextAvailableObject();  // empty: one more is made
    EXPECT_EQ(made, 3);
    EXPECT_TRUE(c->activeSelf());
    // Growing on demand does not change poolSize, although three objects now exist.
    EXPECT_EQ(pool.poolSize, 2);

    kelm::test::LogCapture cap;
    // Pool names are compared with case, so "Cubes" is refused and the object stays active.
    pool.ReturnObjectToPool("Cubes", c);
    EXPECT_EQ(cap.Count(LogLevel::Error, "Trying to add object to incorrect pool cubes "), 1u);
    EXPECT_TRUE(c->activeSelf());
    pool.ReturnObjectToPool("cubes", c);
    EXPECT_FALSE(c->activeSelf());
}

TEST_F(WorldTest, SceneObjectPoolSkipsObjectsDestroyedWhileParked) {
    int made = 0;
    SceneObjectPool pool("cubes", CubeTemplate(made), 1, nullptr);
    DestroyImmediate(pool.availableObjStack.back().Get());
    GameObject* go = pool.NextAvailableObject();
    ASSERT_NE(go, nullptr);
    // A non-null pointer could still refer to a destroyed object; the Ref is true only for a live
    // one. The second creation, made == 2, shows the dead entry was replaced.
    EXPECT_TRUE(Ref<GameObject>(go));
    EXPECT_EQ(made, 2);
}
