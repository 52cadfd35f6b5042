#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "support/LogCapture.h"
#include "support/WorldFixture.h"

namespace kelm::engine {
namespace {

class PhysicsTest : public test::WorldTest {
protected:
    BoxCollider* Box(const std::string& name, Vector3 pos, Vector3 size = Vector3One()) {
        auto* go = Make(name);
        go->transform()->set_position(pos);
        auto* b = go->AddComponent<BoxCollider>();
        b->set_size(size);
        return b;
    }
    SphereCollider* Sphere(const std::string& name, Vector3 pos, float r) {
        auto* go = Make(name);
        go->transform()->set_position(pos);
        auto* s = go->AddComponent<SphereCollider>();
        s->set_radius(r);
        return s;
    }
};

void ExpectVec(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(LayerMaskTest, NamesAndMasks) {
    struct Case {
        const char* name;
        int layer;
    } cases[] = {{"Default", 0}, {"TransparentFX", 1}, {"Ignore Raycast", 2}, {"Water", 4}, {"UI", 5}, {"Nope", -1}};
    for (const auto& c : cases) EXPECT_EQ(LayerMask::NameToLayer(c.name), c.layer) << c.name;
    EXPECT_EQ(LayerMask::GetMask("Default", "Water"), (1 << 0) | (1 << 4));
    test::LogCapture log;
    EXPECT_EQ(LayerMask::GetMask("UI", "Nope"), 1 << 5);
    EXPECT_EQ(log.Count(LogLevel::Warning, "Nope"), 1u);
    EXPECT_EQ(Physics::DefaultRaycastLayers & (1 << Layers::IgnoreRaycast), 0);
    EXPECT_NE(Physics::DefaultRaycastLayers & (1 << Layers::Water), 0);
}

TEST_F(PhysicsTest, NearestHitOnBoxAndSphere) {
    auto* far = Box("far", {0, 0, 10});
    auto* near = Sphere("near", {0, 0, 5}, 1.0f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3Zero(), Vector3Forward() * 3.0f, &hit));
    EXPECT_EQ(hit.collider, near);
    EXPECT_NEAR(hit.distance, 4.0f, 1e-5f);
    ExpectVec(hit.point, {0, 0, 4});
    ExpectVec(hit.normal, {0, 0, -1});
    EXPECT_EQ(hit.transform(), near->transform());

    auto all = Physics::RaycastAll(Vector3Zero(), Vector3Forward());
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].collider, near);
    EXPECT_EQ(all[1].collider, far);
    EXPECT_NEAR(all[1].distance, 9.5f, 1e-5f);
    ExpectVec(all[1].normal, {0, 0, -1});
}

TEST_F(PhysicsTest, RaycastAllSortedRegardlessOfCreationOrder) {
    Box("c", {0, 0, 30});
    Box("a", {0, 0, 10});
    Sphere("b", {0, 0, 20}, 0.5f);
    auto all = Physics::RaycastAll(Ray({0, 0, 0}, {0, 0, 1}));
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].collider->name(), "a");
    EXPECT_EQ(all[1].collider->name(), "b");
    EXPECT_EQ(all[2].collider->name(), "c");
}

TEST_F(PhysicsTest, FiltersTable) {
    struct Case {
        const char* what;
        int layer;
        int mask;
        float maxDistance;
        bool disable;
        bool deactivateParent;
        bool hits;
    } cases[] = {
        {"default layer, default mask", Layers::Default, Physics::DefaultRaycastLayers, 100, false, false, true},
        {"ignore raycast skipped by default", Layers::IgnoreRaycast, Physics::DefaultRaycastLayers, 100, false, false,
         false},
        {"ignore raycast with explicit mask", Layers::IgnoreRaycast, 1 << Layers::IgnoreRaycast, 100, false, false,
         true},
        {"water excluded by mask", Layers::Water, LayerMask::GetMask("Default", "UI"), 100, false, false, false},
        {"water in mask", Layers::Water, LayerMask::GetMask("Water"), 100, false, false, true},
        {"beyond max distance", Layers::Default, Physics::DefaultRaycastLayers, 4.4f, false, false, false},
        {"exactly reaching", Layers::Default, Physics::DefaultRaycastLayers, 4.5f, false, false, true},
        {"disabled collider", Layers::Default, Physics::DefaultRaycastLayers, 100, true, false, false},
        {"inactive parent", Layers::Default, Physics::DefaultRaycastLayers, 100, false, true, false},
    };
    for (const auto& c : cases) {
        auto* parent = Make(std::string("parent ") + c.what);
        auto* box = Box(c.what, {0, 0, 5});
        box->transform()->SetParent(parent->transform(), true);
        box->gameObject()->set_layer(c.layer);
        if (c.disable) box->set_enabled(false);
        if (c.deactivateParent) parent->SetActive(false);
        RaycastHit hit;
        EXPECT_EQ(Physics::Raycast(Vector3Zero(), Vector3Forward(), &hit, c.maxDistance, c.mask), c.hits) << c.what;
        EXPECT_EQ(Physics::RaycastAll(Vector3Zero(), Vector3Forward(), c.maxDistance, c.mask).size(), c.hits ? 1u : 0u)
            << c.what;
        DestroyImmediate(parent);
    }
}

TEST_F(PhysicsTest, RotatedAndScaledBox) {
    // 45 degrees about y: the corner edge faces the ray, at sqrt(2)/2 * 2 from the centre.
    auto* box = Box("rot", {0, 0, 10}, {1, 1, 1});
    box->transform()->set_localScale({2, 2, 2});
    box->transform()->set_rotation(Euler(0, 45, 0));
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3Zero(), Vector3Forward(), &hit));
    EXPECT_NEAR(hit.distance, 10.0f - std::sqrt(2.0f), 1e-4f);
    // Just off the edge the ray hits a face whose normal is the rotated -x or -z axis.
    ASSERT_TRUE(Physics::Raycast(Vector3(0.1f, 0, 0), Vector3Forward(), &hit));
    EXPECT_NEAR(std::fabs(hit.normal.x), std::sqrt(0.5f), 1e-4f);
    EXPECT_LT(hit.normal.z, 0.0f);
    // A ray that misses the unscaled box but not the scaled one, and the centre offset.
    box->transform()->set_rotation(QuaternionIdentity());
    box->set_center({0, 1, 0});  // local: scaled to 2 world units up
    EXPECT_FALSE(Physics::Raycast(Vector3(0, -0.5f, 0), Vector3Forward()));
    ASSERT_TRUE(Physics::Raycast(Vector3(0, 2.9f, 0), Vector3Forward(), &hit));
    EXPECT_NEAR(hit.distance, 9.0f, 1e-4f);
    EXPECT_FALSE(Physics::Raycast(Vector3(0, 3.1f, 0), Vector3Forward()));
}

TEST_F(PhysicsTest, SphereScaleUsesLargestComponentAndSideHits) {
    auto* s = Sphere("s", {0, 0, 10}, 0.5f);
    s->transform()->set_localScale({1, 4, 1});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3Zero(), Vector3Forward(), &hit));
    EXPECT_NEAR(hit.distance, 8.0f, 1e-4f);
    // Grazing from the side, and a miss just outside.
    EXPECT_TRUE(Physics::Raycast(Vector3(1.9f, 0, 0), Vector3Forward()));
    EXPECT_FALSE(Physics::Raycast(Vector3(2.1f, 0, 0), Vector3Forward()));
    // Behind the origin.
    EXPECT_FALSE(Physics::Raycast(Vector3(0, 0, 20), Vector3Forward()));
}

TEST_F(PhysicsTest, OriginInsideColliderIsNoHit) {
    Box("box", {0, 0, 0}, {2, 2, 2});
    Sphere("sphere", {0, 0, 0}, 3.0f);
    auto* outer = Box("outer", {0, 0, 10});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3Zero(), Vector3Forward(), &hit));
    EXPECT_EQ(hit.collider, outer);
}

TEST_F(PhysicsTest, BadQueriesAreLoggedAndMiss) {
    Box("box", {0, 0, 5});
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        Vector3 origin, dir;
        float maxDistance;
    } cases[] = {
        {Vector3Zero(), Vector3Zero(), 100.0f},
        {Vector3Zero(), Vector3(nan, 0, 1), 100.0f},
        {Vector3(nan, 0, 0), Vector3Forward(), 100.0f},
        {Vector3Zero(), Vector3Forward(), -1.0f},
    };
    for (const auto& c : cases) {
        test::LogCapture log;
        RaycastHit hit;
        hit.distance = 42.0f;
        EXPECT_FALSE(Physics::Raycast(c.origin, c.dir, &hit, c.maxDistance));
        EXPECT_EQ(hit.distance, 42.0f);
        EXPECT_TRUE(Physics::RaycastAll(c.origin, c.dir, c.maxDistance).empty());
        EXPECT_GE(log.Count(LogLevel::Warning, "Physics.Raycast"), 2u);
    }
}

}  // namespace
}  // namespace kelm::engine
