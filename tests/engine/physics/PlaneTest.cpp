#include <gtest/gtest.h>

#include <limits>

#include "engine/physics/Physics.h"
#include "engine/physics/Plane.h"

namespace kelm::engine {
namespace {

TEST(PlaneTest, ThroughAPointAndByDistanceAgree) {
    const Plane byPoint(Vector3(0, 2, 0), Vector3(5, 3, -7));
    EXPECT_EQ(byPoint.normal(), Vector3(0, 1, 0));
    EXPECT_FLOAT_EQ(byPoint.distance(), -3.0f);
    EXPECT_FLOAT_EQ(byPoint.GetDistanceToPoint(Vector3(1, 5, 1)), 2.0f);
    const Plane byDistance(Vector3(0, 1, 0), -3.0f);
    EXPECT_FLOAT_EQ(byDistance.GetDistanceToPoint(Vector3(0, 3, 0)), 0.0f);
}

TEST(PlaneTest, RaycastInFrontBehindAndParallel) {
    const Plane ground(Vector3Up(), Vector3(0, 1, 0));
    struct Case {
        const char* what;
        Ray ray;
        bool hit;
        float enter;
    } cases[] = {
        {"straight down from above", Ray({0, 11, 0}, {0, -1, 0}), true, 10.0f},
        {"slanted down", Ray({0, 5, 0}, {0, -1, 1}), true, 4.0f * std::sqrt(2.0f)},
        {"from below, upward", Ray({0, -1, 0}, {0, 1, 0}), true, 2.0f},
        {"plane behind the origin", Ray({0, 5, 0}, {0, 1, 0}), false, -4.0f},
        {"parallel above", Ray({0, 5, 0}, {1, 0, 0}), false, 0.0f},
        {"parallel in the plane", Ray({0, 1, 0}, {0, 0, 1}), false, 0.0f},
        {"origin on the plane", Ray({0, 1, 0}, {0, -1, 0}), false, 0.0f},
    };
    for (const auto& c : cases) {
        float enter = 123.0f;
        EXPECT_EQ(ground.Raycast(c.ray, enter), c.hit) << c.what;
        EXPECT_NEAR(enter, c.enter, 1e-4f) << c.what;
    }
}

TEST(PlaneTest, AGrazingRayStillHitsFarAway) {
    const Plane ground(Vector3Up(), 0.0f);
    Ray ray;
    ray.origin = Vector3(0, 1, 0);
    ray.direction = Vector3(0, -1e-30f, 1);  // below what normalising keeps apart from 0
    float enter = 0;
    ASSERT_TRUE(ground.Raycast(ray, enter));
    EXPECT_FLOAT_EQ(enter, 1e30f);
}

TEST(PlaneTest, AZeroNormalIsNeverHit) {
    const Plane none(Vector3Zero(), 0.0f);
    float enter = 1;
    EXPECT_FALSE(none.Raycast(Ray({0, 1, 0}, {0, -1, 0}), enter));
    EXPECT_EQ(enter, 0.0f);
}

}  // namespace
}  // namespace kelm::engine
