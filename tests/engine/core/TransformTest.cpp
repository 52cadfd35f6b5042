/*
 * Tests how transforms combine local values with those of their parents, what reparenting keeps,
 * and how rotations are set and read. World values are derived through the parent chain, so the
 * tests place parents with known offsets, turns and scales and compare the results with
 * hand-worked numbers within a small tolerance.
 */
#include <gtest/gtest.h>

#include "engine/core/Transform.h"
#include "support/LogCapture.h"
#include "support/WorldFixture.h"

using namespace kelm::engine;
using kelm::test::WorldTest;

namespace {
void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
// q and -q stand for the same rotation, so the dot product of two equal rotations may be 1 or -1.
bool SameRotation(const Quaternion& a, const Quaternion& b) { return std::fabs(glm::dot(a, b)) > 1 - 1e-5f; }
}  // namespace

TEST_F(WorldTest, WorldValuesThroughParents) {
    auto* p = Make("p");
    auto* c = Make("c", p);
    p->transform()->set_localPosition({10, 0, 0});
    p->transform()->set_localEulerAngles({0, 90, 0});
    p->transform()->set_localScale({2, 2, 2});
    c->transform()->set_localPosition({0, 0, 1});
    // +z rotated 90 degrees about y is +x (left-handed, y up), scaled by 2.
    ExpectNear(c->transform()->position(), {12, 0, 0});
    ExpectNear(c->transform()->lossyScale(), {2, 2, 2});
    // World {10, 0, 4} is {0, 0, 4} from the parent. Undoing the 90 degree turn makes that {-4, 0,
    // 0}, and dividing by the scale of 2 gives {-2, 0, 0}.
    c->transform()->set_position({10, 0, 4});
    ExpectNear(c->transform()->localPosition(), {-2, 0, 0});
    ExpectNear(c->transform()->InverseTransformPoint(c->transform()->TransformPoint({1, 2, 3})), {1, 2, 3});
    ExpectNear(p->transform()->forward(), {1, 0, 0});
}

TEST_F(WorldTest, ReparentWithAndWithoutKeepingWorldValues) {
    auto* a = Make("a");
    auto* b = Make("b");
    auto* c = Make("c");
    a->transform()->set_position({1, 2, 3});
    a->transform()->set_eulerAngles({0, 45, 0});
    b->transform()->set_position({5, 0, 0});
    b->transform()->set_eulerAngles({0, 90, 0});
    b->transform()->set_localScale({2, 2, 2});

    // With true the world values stay, so the local scale has to make up for the parent's scale of
    // 2.
    a->transform()->SetParent(b->transform(), true);
    ExpectNear(a->transform()->position(), {1, 2, 3});
    EXPECT_TRUE(SameRotation(a->transform()->rotation(), Euler(0, 45, 0)));
    ExpectNear(a->transform()->lossyScale(), {1, 1, 1});

    c->transform()->set_localPosition({1, 0, 0});
    // With false the local values stay: {1, 0, 0} scaled by 2 and turned 90 degrees about y is {0,
    // 0, -2}, added to {5, 0, 0}.
    c->transform()->SetParent(b->transform(), false);
    ExpectNear(c->transform()->localPosition(), {1, 0, 0});
    ExpectNear(c->transform()->position(), {5, 0, -2});
    EXPECT_EQ(b->transform()->childCount(), 2);
    EXPECT_EQ(b->transform()->GetChild(1), c->transform());
    // New children are added at the end, so moving c to the front pushes a to index 1.
    c->transform()->SetAsFirstSibling();
    EXPECT_EQ(b->transform()->GetChild(0), c->transform());
    EXPECT_EQ(a->transform()->GetSiblingIndex(), 1);
}

TEST_F(WorldTest, ReparentRefusesCyclesAndReportsBadChildIndex) {
    kelm::test::LogCapture cap;
    auto* a = Make("a");
    auto* b = Make("b", a);
    EXPECT_FALSE(a->transform()->SetParent(b->transform()));
    EXPECT_FALSE(a->transform()->SetParent(a->transform()));
    EXPECT_EQ(a->transform()->parent(), nullptr);
    EXPECT_EQ(a->transform()->GetChild(5), nullptr);
    // Two refused parents, a descendant and the object itself, and one bad index make three
    // errors.
    EXPECT_EQ(cap.Count(LogLevel::Error), 3u);
}

TEST_F(WorldTest, ReparentUnderInactiveParentDeactivatesInHierarchy) {
    auto* p = Make("p");
    auto* c = Make("c");
    p->SetActive(false);
    c->transform()->SetParent(p->transform());
    EXPECT_FALSE(c->activeInHierarchy());
    c->transform()->SetParent(nullptr);
    EXPECT_TRUE(c->activeInHierarchy());
}

TEST_F(WorldTest, EulerGetIsInverseOfSetAndRotateUsesOwnAxes) {
    auto* t = Make("t")->transform();
    // The angles read back may be another triple for the same turn, so rotations are compared and
    // not the numbers.
    const Vector3 table[] = {{10, 20, 30}, {0, 0, 0}, {45, 0, 0}, {0, 270, 0}, {80, 350, 10}, {300, 10, 200}};
    for (const auto& e : table) {
        t->set_localEulerAngles(e);
        EXPECT_TRUE(SameRotation(Euler(t->localEulerAngles()), Euler(e)));
    }
    t->set_localEulerAngles({0, 0, 0});
    t->Rotate({0, 90, 0});
    // After the first turn forward is +x and right is -z. Turning about the object's own x axis
    // tips forward down, while a turn about the world's x axis would leave it at +x.
    t->Rotate({90, 0, 0});  // about the already turned x axis
    ExpectNear(t->forward(), {0, -1, 0});
    ExpectNear(t->right(), {0, 0, -1});
}
