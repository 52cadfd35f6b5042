/*
 * Checks that Random repeats its sequence for a given seed, keeps within its bounds and spreads
 * its samples evenly. Every generator here gets a fixed seed, so even the statistical checks give
 * the same result on each run. Each draw advances the state, so two generators agree only while
 * they make the same calls in the same order.
 */
#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <vector>

#include "engine/math/Random.h"

using namespace kelm::engine;

namespace {
// Takes the generator by reference, so the draws advance the caller's own sequence.
std::vector<float> Draw(Random& rng, int n) {
    std::vector<float> out;
    for (int i = 0; i < n; ++i) out.push_back(rng.Value());
    return out;
}
}  // namespace

TEST(Random, SameSeedSameSequence) {
    Random a(42), b(42), c(43);
    std::vector<float> first = Draw(a, 100);
    EXPECT_EQ(first, Draw(b, 100));
    EXPECT_NE(first, Draw(c, 100));

    // Reseeding must discard the state left by the 100 draws above.
    a.InitState(42);
    EXPECT_EQ(Draw(a, 100), first);

    // Seed 0 must not leave xorshift stuck at zero.
    Random zero(0);
    std::set<float> seen;
    for (float v : Draw(zero, 50)) seen.insert(v);
    EXPECT_GT(seen.size(), 40u);
}

TEST(Random, SharedIsDeterministicOnceSeeded) {
    // The shared generator is a single object that other code may have advanced, so it is seeded
    // right before use.
    Random::Shared().InitState(7);
    Random local(7);
    EXPECT_EQ(Draw(Random::Shared(), 20), Draw(local, 20));
    EXPECT_EQ(&Random::Shared(), &Random::Shared());
}

TEST(Random, IntRangeExcludesTheTop) {
    Random rng(1);
    std::set<int> seen;
    for (int i = 0; i < 5000; ++i) {
        int v = rng.Range(-3, 4);
        ASSERT_GE(v, -3);
        ASSERT_LT(v, 4);
        seen.insert(v);
    }
    EXPECT_EQ(seen.size(), 7u);  // every value from -3 to 3

    struct Case {
        int min, max;
    } empty[] = {{5, 5}, {5, 2}, {INT_MAX, INT_MIN}};
    // An empty or reversed range returns min, as there is no span to draw from.
    for (const auto& c : empty) EXPECT_EQ(rng.Range(c.min, c.max), c.min);
    for (int i = 0; i < 1000; ++i) EXPECT_EQ(rng.Range(9, 10), 9);

    // The span of the whole int range does not overflow.
    bool negative = false, positive = false;
    for (int i = 0; i < 1000; ++i) {
        int v = rng.Range(INT_MIN, INT_MAX);
        ASSERT_LT(v, INT_MAX);
        negative |= v < 0;
        positive |= v > 0;
    }
    EXPECT_TRUE(negative && positive);
}

TEST(Random, FloatRangeIncludesBothEnds) {
    Random rng(2);
    for (int i = 0; i < 5000; ++i) {
        float v = rng.Range(-2.5f, 7.0f);
        ASSERT_GE(v, -2.5f);
        ASSERT_LE(v, 7.0f);
        float r = rng.Range(3.0f, 1.0f);  // reversed bounds still stay between them
        ASSERT_GE(r, 1.0f);
        ASSERT_LE(r, 3.0f);
    }
    // Value() reaches exactly 0 and exactly 1 (about once in 8 million draws each).
    Random ends(3);
    bool zero = false, one = false;
    // The cap is about 25 times the expected wait, so a missing end fails the test instead of
    // looping forever.
    for (int i = 0; i < 200'000'000 && !(zero && one); ++i) {
        float v = ends.Value();
        zero |= v == 0.0f;
        one |= v == 1.0f;
    }
    EXPECT_TRUE(zero);
    EXPECT_TRUE(one);
}

TEST(Random, GeometricSamplesStayInShapeAndSpread) {
    Random rng(4);
    const int n = 20000;
    int circleInner = 0, sphereInner = 0;
    Vector3 mean(0);
    for (int i = 0; i < n; ++i) {
        Vector2 c = rng.InsideUnitCircle();
        ASSERT_LE(glm::length(c), 1.0f + 1e-6f);
        circleInner += glm::length(c) < 0.5f;

        Vector3 s = rng.InsideUnitSphere();
        ASSERT_LE(glm::length(s), 1.0f + 1e-6f);
        sphereInner += glm::length(s) < 0.5f;

        Vector3 on = rng.OnUnitSphere();
        ASSERT_NEAR(glm::length(on), 1.0f, 1e-5f);
        mean += on;

        ASSERT_NEAR(glm::length(rng.Rotation()), 1.0f, 1e-5f);
    }
    // Uniform by area/volume: a quarter of the disc and an eighth of the ball
    // lie inside half the radius.
    EXPECT_NEAR(circleInner / double(n), 0.25, 0.02);
    // Half the radius holds 0.5 cubed, or 0.125, of the volume. Chance alone moves the share by
    // about 0.002, well inside the margin.
    EXPECT_NEAR(sphereInner / double(n), 0.125, 0.02);
    EXPECT_LT(glm::length(mean / float(n)), 0.03f);
}

TEST(Random, RotationsCoverAllDirections) {
    Random rng(5);
    const int n = 20000;
    Vector3 mean(0);
    for (int i = 0; i < n; ++i) mean += rng.Rotation() * Vector3(0, 0, 1);
    // Evenly spread directions cancel out, leaving a mean near 0.007 for 20000 samples.
    EXPECT_LT(glm::length(mean / float(n)), 0.03f);
}
