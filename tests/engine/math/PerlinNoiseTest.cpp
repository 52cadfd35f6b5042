#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/math/Math.h"
#include "support/LogCapture.h"

using namespace kelm::engine;

TEST(PerlinNoise, StaysInZeroToOneAndUsesMostOfIt) {
    float lo = 1, hi = 0;
    for (int i = 0; i < 200; ++i)
        for (int j = 0; j < 200; ++j) {
            float n = PerlinNoise(i * 0.173f - 17.0f, j * 0.131f + 3.0f);
            ASSERT_GE(n, 0.0f);
            ASSERT_LE(n, 1.0f);
            lo = std::min(lo, n);
            hi = std::max(hi, n);
        }
    // A range squeezed around 0.5 would make a shake that barely moves.
    EXPECT_LT(lo, 0.25f);
    EXPECT_GT(hi, 0.75f);
}

TEST(PerlinNoise, HalfAtWholeCoordinatesSmoothBetween) {
    for (float x : {0.0f, 3.0f, -7.0f, 255.0f})
        for (float y : {0.0f, 1.0f, -2.0f}) EXPECT_FLOAT_EQ(PerlinNoise(x, y), 0.5f) << x << "," << y;
    for (float t = 0.05f; t < 4.0f; t += 0.1f) {
        EXPECT_NEAR(PerlinNoise(1.3f, t), PerlinNoise(1.3f, t + 1e-3f), 1e-2f) << t;
        EXPECT_NEAR(PerlinNoise(t, 2.6f), PerlinNoise(t + 1e-3f, 2.6f), 1e-2f) << t;
    }
}

TEST(PerlinNoise, RowsDifferAndTheLatticeRepeats) {
    // The camera shake reads row seed for x and row seed + 1 for y.
    int differ = 0;
    // Fractions in eighths, so moving by whole periods changes no bit of the input.
    for (float t = 0.125f; t < 5.0f; t += 0.25f) {
        if (std::fabs(PerlinNoise(10.375f, t) - PerlinNoise(11.375f, t)) > 1e-3f) ++differ;
        EXPECT_EQ(PerlinNoise(10.375f, t), PerlinNoise(10.375f + 256.0f, t - 512.0f)) << t;
    }
    EXPECT_GT(differ, 10);
    EXPECT_EQ(PerlinNoise(1e9f + 0.5f, 0.25f), PerlinNoise(std::fmod(1e9f + 0.5f, 256.0f), 0.25f));
}

TEST(PerlinNoise, NonFiniteCoordinatesAreLoggedAndGiveHalf) {
    kelm::test::LogCapture cap;
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(PerlinNoise(std::numeric_limits<float>::quiet_NaN(), 1.5f), 0.5f);
    EXPECT_EQ(PerlinNoise(0.5f, -inf), 0.5f);
    EXPECT_EQ(cap.Count(LogLevel::Warning, "PerlinNoise: coordinates"), 2u);
}
