/*
 * Checks how AnimationCurve evaluates, accepts edits and wraps times outside its keys. The edit
 * tests rest on one rule: keys stay sorted by time, and no two share a time. An edit that would
 * break it is logged and leaves the existing keys alone, so those tests check the log through
 * LogCapture as well as the keys.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/math/AnimationCurve.h"
#include "support/LogCapture.h"

using namespace kelm::engine;
using kelm::engine::LogLevel;

TEST(AnimationCurve, EmptyAndSingleKey) {
    AnimationCurve empty;
    EXPECT_EQ(empty.Evaluate(0.5f), 0.0f);
    EXPECT_EQ(empty.length(), 0);

    AnimationCurve one;
    one.AddKey(Keyframe{1.0f, 4.0f, 10.0f, -10.0f});
    // With one key there is no segment to interpolate, so its value holds everywhere and the steep
    // tangents must have no effect.
    for (float t : {-5.0f, 1.0f, 7.0f}) EXPECT_EQ(one.Evaluate(t), 4.0f) << t;
}

TEST(AnimationCurve, LinearCurveValues) {
    // The slope is 10 over 2 time units, or 5 per unit, so time 1.5 gives 10 + 0.5 * 5 = 12.5.
    AnimationCurve c = AnimationCurve::Linear(1, 10, 3, 20);
    struct Case {
        float t, want;
    } cases[] = {
        {1, 10}, {3, 20},    {2, 15},    {1.5f, 12.5f}, {2.9f, 19.5f},  // keys and between
        {0, 10}, {-100, 10}, {3.5f, 20}, {1e6f, 20},                    // clamped ends
    };
    for (const auto& k : cases) EXPECT_NEAR(c.Evaluate(k.t), k.want, 1e-4f) << k.t;
    // NaN fails every ordered comparison, so neither clamp test would hold for it. The expected
    // result is the first key's value.
    EXPECT_EQ(c.Evaluate(std::numeric_limits<float>::quiet_NaN()), 10.0f);
}

TEST(AnimationCurve, HermiteUsesOutOfLeftAndInOfRightScaledByDuration) {
    AnimationCurve c;
    // The unused tangents are wild so using the wrong one shows.
    c.AddKey(Keyframe{0, 0, 50, 1});
    c.AddKey(Keyframe{2, 1, 0, -70});
    EXPECT_EQ(c.Evaluate(0), 0.0f);
    EXPECT_EQ(c.Evaluate(2), 1.0f);
    // s = 0.5: h01 * 1 + h10 * (1 * 2) + h11 * (0 * 2) = 0.5 + 0.125 * 2
    EXPECT_NEAR(c.Evaluate(1), 0.75f, 1e-5f);
    // One-sided differences estimate the slope at each end. It must equal the left key's out
    // tangent, 1, and the right key's in tangent, 0.
    const float h = 1e-3f;
    EXPECT_NEAR((c.Evaluate(h) - c.Evaluate(0)) / h, 1.0f, 1e-2f);
    EXPECT_NEAR((c.Evaluate(2) - c.Evaluate(2 - h)) / h, 0.0f, 1e-2f);
}

TEST(AnimationCurve, EaseInOutAndConstant) {
    AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 1, 10);
    EXPECT_NEAR(ease.Evaluate(0.5f), 5.0f, 1e-5f);
    // At s = 0.25 this is 0.1875 - 0.03125 = 0.15625, times 10.
    EXPECT_NEAR(ease.Evaluate(0.25f), 1.5625f, 1e-5f);  // 3s^2 - 2s^3 scaled
    float previous = 0;
    for (float t = 0; t <= 1.0f; t += 0.01f) {
        float v = ease.Evaluate(t);
        EXPECT_GE(v, previous);
        previous = v;
    }

    AnimationCurve flat = AnimationCurve::Constant(0, 2, 3.5f);
    for (float t : {-1.0f, 0.0f, 0.7f, 2.0f, 9.0f}) EXPECT_EQ(flat.Evaluate(t), 3.5f) << t;
}

TEST(AnimationCurve, KeysStaySortedAndBadKeysAreRefused) {
    kelm::test::LogCapture cap;
    AnimationCurve c;
    // AddKey returns the index where the key landed after sorting: time 0 goes in front of 2, and
    // time 1 between them.
    EXPECT_EQ(c.AddKey(2, 20), 0);
    EXPECT_EQ(c.AddKey(0, 0), 0);
    EXPECT_EQ(c.AddKey(1, 10), 1);
    EXPECT_EQ(c.AddKey(3, 30), 3);
    ASSERT_EQ(c.length(), 4);
    for (int i = 0; i < c.length(); ++i) EXPECT_EQ(c.keys()[i].time, float(i));

    // Refused keys return -1. The duplicate does not overwrite, so the value at time 1 stays 10.
    EXPECT_EQ(c.AddKey(1, 99), -1);
    EXPECT_EQ(c.AddKey(std::numeric_limits<float>::quiet_NaN(), 1), -1);
    EXPECT_EQ(c.AddKey(std::numeric_limits<float>::infinity(), 1), -1);
    EXPECT_EQ(c.length(), 4);
    EXPECT_EQ(c.Evaluate(1), 10.0f);
    EXPECT_EQ(cap.Count(LogLevel::Warning, "already exists"), 1u);
    EXPECT_EQ(cap.Count(LogLevel::Error, "not finite"), 2u);
}

// Starts with four keys at times 0 to 3 whose values are ten times the time.
class AnimationCurveEdit : public ::testing::Test {
protected:
    void SetUp() override {
        for (int i = 0; i < 4; ++i) curve.AddKey(float(i), float(i * 10));
    }
    AnimationCurve curve;
    kelm::test::LogCapture cap;
};

TEST_F(AnimationCurveEdit, MoveKeyResortsAndReturnsNewIndex) {
    // The index is counted after the key has left its old place: 2.5 follows 1 and 2, giving 2.
    EXPECT_EQ(curve.MoveKey(0, Keyframe{2.5f, -1, 0, 0}), 2);
    ASSERT_EQ(curve.length(), 4);
    EXPECT_EQ(curve.keys()[2].value, -1.0f);
    EXPECT_EQ(curve.keys()[0].time, 1.0f);
    // A key may keep its own time, so the check for a taken time must not count the key being
    // moved.
    EXPECT_EQ(curve.MoveKey(1, Keyframe{2, 7, 0, 0}), 1);  // same time, new value
    EXPECT_EQ(curve.keys()[1].value, 7.0f);
    EXPECT_EQ(cap.Lines().size(), 0u);
}

TEST_F(AnimationCurveEdit, BadEditsAreLoggedAndChangeNothing) {
    EXPECT_EQ(curve.MoveKey(0, Keyframe{3, 0, 0, 0}), -1);  // time taken by another key
    EXPECT_EQ(curve.MoveKey(4, Keyframe{9, 0, 0, 0}), -1);
    EXPECT_EQ(curve.MoveKey(-1, Keyframe{9, 0, 0, 0}), -1);
    curve.RemoveKey(4);
    curve.RemoveKey(-1);
    ASSERT_EQ(curve.length(), 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(curve.keys()[i].value, float(i * 10));
    EXPECT_EQ(cap.Count(LogLevel::Warning, "MoveKey"), 1u);
    // Two calls to MoveKey and two to RemoveKey, each with one index past the end and one below
    // zero.
    EXPECT_EQ(cap.Count(LogLevel::Error, "out of range"), 4u);

    curve.RemoveKey(1);
    EXPECT_EQ(curve.length(), 3);
    EXPECT_EQ(curve.keys()[1].time, 2.0f);
}

TEST_F(AnimationCurveEdit, SetKeysSortsAndLeavesOutWhatAddKeyWouldRefuse) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Five keys go in; the NaN and the second key at time 3 drop out, leaving three.
    curve.SetKeys({{3, 30, 0, 0}, {1, 10, 0, 0}, {nan, 5, 0, 0}, {3, 99, 0, 0}, {-2, -20, 0, 0}});
    ASSERT_EQ(curve.length(), 3);
    const float times[] = {-2, 1, 3}, values[] = {-20, 10, 30};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(curve.keys()[i].time, times[i]);
        EXPECT_EQ(curve.keys()[i].value, values[i]);  // the first of equal times is kept
    }
    EXPECT_EQ(cap.Count(LogLevel::Warning, "already exists"), 1u);
    EXPECT_EQ(cap.Count(LogLevel::Error, "not finite"), 1u);
    curve.SetKeys({});
    EXPECT_EQ(curve.length(), 0);
}

TEST(AnimationCurve, WrapModesOutsideTheKeyedRange) {
    using W = CurveWrapMode;
    // Linear from (1, 0) to (3, 1): the value is half the distance from the start.
    struct Case {
        W pre, post;
        float t, want;
    } cases[] = {
        {W::Clamp, W::Clamp, -1, 0},
        {W::Clamp, W::Clamp, 9, 1},
        {W::Clamp, W::Loop, 3, 1},
        {W::Clamp, W::Loop, 4, 0.5f},
        {W::Clamp, W::Loop, 6.5f, 0.75f},
        {W::Loop, W::Clamp, 0.5f, 0.75f},
        {W::Loop, W::Clamp, -3, 0},
        {W::Loop, W::Clamp, 9, 1},
        {W::Clamp, W::PingPong, 4, 0.5f},
        {W::Clamp, W::PingPong, 4.5f, 0.25f},
        {W::Clamp, W::PingPong, 6, 0.5f},
        {W::PingPong, W::Clamp, 0.5f, 0.25f},
        {W::PingPong, W::Clamp, -1.5f, 0.75f},
    };
    // The keyed range is 2 long. Loop at 6.5 is 5.5 past the start, which leaves 1.5 after whole
    // turns and gives 0.75. Before the start the remainder must come out positive: 0.5 is -0.5
    // from the start and wraps to 1.5. PingPong repeats every 4, so 4.5 lies 3.5 in and folds back
    // to 0.5, giving 0.25. Time 3 under Loop is still inside the range and gives 1, not the start
    // value.
    for (const auto& c : cases) {
        AnimationCurve curve = AnimationCurve::Linear(1, 0, 3, 1);
        curve.SetPreWrapMode(c.pre);
        curve.SetPostWrapMode(c.post);
        EXPECT_NEAR(curve.Evaluate(c.t), c.want, 1e-5f)
            << CurveWrapModeName(c.pre) << "/" << CurveWrapModeName(c.post) << " at " << c.t;
    }

    AnimationCurve one;
    one.AddKey(2, 7);
    one.SetPostWrapMode(W::Loop);
    one.SetPreWrapMode(W::PingPong);
    // A single key spans no time, so wrapping would divide by a zero length; the key's value is
    // expected even at infinity.
    for (float t : {-4.0f, 2.0f, 50.0f, std::numeric_limits<float>::infinity()}) EXPECT_EQ(one.Evaluate(t), 7.0f) << t;
}

TEST(AnimationCurve, WrapModeNames) {
    // Each name must parse back to its own mode, and matching is exact, so "Loop" with a capital
    // is refused.
    for (auto mode : {CurveWrapMode::Clamp, CurveWrapMode::Loop, CurveWrapMode::PingPong})
        EXPECT_EQ(ParseCurveWrapMode(CurveWrapModeName(mode)), mode);
    for (const char* bad : {"", "Loop", "pingpong", "once"}) EXPECT_FALSE(ParseCurveWrapMode(bad)) << bad;
}
