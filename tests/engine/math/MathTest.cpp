/*
 * Checks the engine's vector, quaternion, matrix, scalar, colour and rect functions against values
 * worked out by hand and against each other, such as Euler with EulerAngles and AngleAxis with
 * ToAngleAxis. Rotations are mostly compared through SameRotation and directions through Near,
 * which allow for rounding, while exact equality is kept for results that must be returned
 * outright, such as a reached target or a fallback. The expected values rest on one set of axes:
 * right is x, up is y and forward is z. Several degenerate inputs must log a warning and give a
 * fixed fallback, which LogCapture counts.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/math/Math.h"
#include "engine/math/Random.h"
#include "support/LogCapture.h"

using namespace kelm::engine;

namespace {

// q and -q are the same rotation, so compare against the closer sign.
::testing::AssertionResult SameRotation(const Quaternion& a, const Quaternion& b, double tol = 1e-5) {
    // For unit quaternions a rotation error of t radians gives a distance of about t / 2, so the
    // default tolerance of 1e-5 allows roughly 0.001 degrees. Nothing is normalised here, so a
    // result of the wrong length fails too.
    glm::dvec4 p(a.x, a.y, a.z, a.w), q(b.x, b.y, b.z, b.w);
    double d = std::min(glm::length(p - q), glm::length(p + q));
    // A NaN component makes d NaN, and the comparison is then false, so NaN is reported as a
    // failure.
    if (d <= tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.w << ", " << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.w
                                         << ", " << b.x << ", " << b.y << ", " << b.z << "), distance " << d;
}

::testing::AssertionResult Near(const Vector3& a, const Vector3& b, float tol = 1e-5f) {
    if (glm::length(a - b) <= tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y
                                         << ", " << b.z << ")";
}

// The range test is negated so that NaN, which fails both comparisons, is refused. 360 is refused
// as well, because a full turn has to come back as 0.
bool InDegreeRange(const Vector3& e) {
    for (float v : {e.x, e.y, e.z})
        if (!(v >= 0.0f && v < 360.0f)) return false;
    return true;
}

}  // namespace

// ---- Euler angles ----------------------------------------------------------

TEST(MathEuler, RoundTripOfOrdinaryAnglesGivesTheSameTriple) {
    // x in [0, 90) or (270, 360): the one decomposition EulerAngles picks.
    const Vector3 cases[] = {
        {0, 0, 0},    {30, 45, 60},    {10, 350, 5},        {359, 1, 359},   {80, 200, 300}, {300, 10, 20},
        {89, 10, 20}, {271, 100, 200}, {45, 0, 0},          {0, 90, 0},      {0, 0, 90},     {0, 180, 0},
        {0, 0, 180},  {0, 270, 0},     {5, 179.5f, 359.5f}, {89.9f, 33, 77}, {270.1f, 1, 2}, {0.001f, 0.001f, 0.001f},
    };
    for (const Vector3& e : cases) {
        Vector3 got = EulerAngles(Euler(e));
        EXPECT_TRUE(InDegreeRange(got)) << got.x << " " << got.y << " " << got.z;
        float tol = (e.x > 89.0f && e.x < 271.0f) ? 1e-2f : 1e-3f;  // y/z are ill-conditioned near the pole
        // DeltaAngle measures the short way round, so 359.9999 against an expected 0 counts as a
        // miss of 0.0001 and not of almost 360.
        EXPECT_NEAR(DeltaAngle(got.x, e.x), 0.0f, tol) << e.x << " " << e.y << " " << e.z;
        EXPECT_NEAR(DeltaAngle(got.y, e.y), 0.0f, tol) << e.x << " " << e.y << " " << e.z;
        EXPECT_NEAR(DeltaAngle(got.z, e.z), 0.0f, tol) << e.x << " " << e.y << " " << e.z;
    }
}

TEST(MathEuler, AnglesWithoutAUniqueTripleStillGiveTheSameRotation) {
    const Vector3 cases[] = {// gimbal: only y - z (x = 90) or y + z (x = -90) is fixed
                             {90, 30, 0},
                             {90, 30, 40},
                             {-90, 10, 20},
                             {270, 0, 50},
                             {90, -170, 170},
                             {-90, 359, 359},
                             {89.99999f, 10, 20},
                             {-89.99999f, 200, 100},
                             // outside [0, 360) or x past the pole
                             {-30, -45, -60},
                             {400, 725, -400},
                             {120, 30, 40},
                             {180, 0, 0},
                             {0, -720.5f, 1080},
                             {-180, -180, -180},
                             {135, 225, 315},
                             {-450, 0, 0}};
    for (const Vector3& e : cases) {
        Quaternion q = Euler(e);
        Vector3 got = EulerAngles(q);
        EXPECT_TRUE(InDegreeRange(got)) << got.x << " " << got.y << " " << got.z;
        // An x past the pole has to be folded back, with y and z turned by 180 to make up for it:
        // {120, 30, 40} is the same rotation as {60, 210, 220}.
        EXPECT_TRUE(got.x <= 90.0f || got.x >= 270.0f) << got.x;
        EXPECT_TRUE(SameRotation(Euler(got), q)) << e.x << " " << e.y << " " << e.z;
    }
}

TEST(MathEuler, GimbalPutsTheWholeTurnIntoY) {
    // At the pole z is reported as 0, so there is one fixed answer to compare with. {90, 50, 20}
    // gives y = 50 - 20 = 30, {-90, 50, 20} gives y = 50 + 20 = 70, and x = -90 is reported as
    // 270.
    EXPECT_TRUE(Near(EulerAngles(Euler(90, 30, 0)), {90, 30, 0}, 1e-3f));
    EXPECT_TRUE(Near(EulerAngles(Euler(-90, 30, 0)), {270, 30, 0}, 1e-3f));
    // x = 90: Ry(y) Rx(90) Rz(z) depends on y - z only
    EXPECT_TRUE(Near(EulerAngles(Euler(90, 50, 20)), {90, 30, 0}, 1e-3f));
    // x = -90: on y + z
    EXPECT_TRUE(Near(EulerAngles(Euler(-90, 50, 20)), {270, 70, 0}, 1e-3f));
}

TEST(MathEuler, RandomRotationsRoundTrip) {
    // The fixed seed makes a failure repeat at the same i. A random rotation has no expected
    // triple, so the angles are turned back into a quaternion and compared with the source.
    Random rng(1234);
    for (int i = 0; i < 2000; ++i) {
        Quaternion q = rng.Rotation();
        Vector3 e = EulerAngles(q);
        ASSERT_TRUE(InDegreeRange(e));
        ASSERT_TRUE(SameRotation(Euler(e), q)) << i;
    }
}

TEST(MathEuler, UnnormalisedInputIsNormalisedFirst) {
    Quaternion q = Euler(20, 40, 60);
    // Scaling by 3 changes the length but not the rotation meant, and negating changes only the
    // sign, so both must give the triple that q was built from.
    EXPECT_TRUE(Near(EulerAngles(q * 3.0f), {20, 40, 60}, 1e-3f));
    EXPECT_TRUE(Near(EulerAngles(-q), {20, 40, 60}, 1e-3f));
}

TEST(MathEuler, ZeroQuaternionIsLoggedAndGivesZeroAngles) {
    kelm::test::LogCapture cap;
    EXPECT_EQ(EulerAngles(Quaternion(0, 0, 0, 0)), Vector3Zero());
    float nan = std::numeric_limits<float>::quiet_NaN();
    // A NaN component leaves no usable length to divide by, so it must end in the same fallback as
    // the zero quaternion, with a warning of its own.
    EXPECT_EQ(EulerAngles(Quaternion(nan, 0, 0, 0)), Vector3Zero());
    EXPECT_EQ(cap.Count(kelm::engine::LogLevel::Warning, "EulerAngles"), 2u);
}

TEST(MathEuler, AppliesZThenXThenY) {
    const Vector3 cases[] = {{30, 0, 0}, {0, 30, 0}, {0, 0, 30}, {10, 20, 30}, {-70, 130, 250}, {90, 90, 90}};
    for (const Vector3& e : cases) {
        // In a quaternion product the right factor acts on the vector first, so Z stands last and
        // Y first.
        Quaternion composed =
            AngleAxis(e.y, Vector3Up()) * AngleAxis(e.x, Vector3Right()) * AngleAxis(e.z, Vector3Forward());
        EXPECT_TRUE(SameRotation(Euler(e), composed)) << e.x << " " << e.y << " " << e.z;
    }
    // Concrete directions that a wrong order would send elsewhere.
    EXPECT_TRUE(Near(Euler(0, 90, 0) * Vector3Forward(), Vector3Right()));
    EXPECT_TRUE(Near(Euler(90, 0, 0) * Vector3Forward(), {0, -1, 0}));
    EXPECT_TRUE(Near(Euler(0, 0, 90) * Vector3Right(), Vector3Up()));
    EXPECT_TRUE(Near(Euler(90, 90, 0) * Vector3Forward(), {0, -1, 0}));  // Y first would give right
    EXPECT_TRUE(Near(Euler(0, 90, 90) * Vector3Right(), Vector3Up()));   // Y first would give back
    // Z takes right to up, then X takes up to forward. In the opposite order X would leave right
    // alone and the result would be up.
    EXPECT_TRUE(Near(Euler(90, 0, 90) * Vector3Right(), Vector3Forward()));
}

// ---- quaternion helpers ----------------------------------------------------

TEST(MathQuaternion, AngleAxisRoundTrip) {
    struct Case {
        float degrees;
        Vector3 axis;
    } cases[] = {{90, {0, 1, 0}}, {45, {1, 1, 0}}, {179, {0, 0, 5}}, {1e-3f, {1, 0, 0}}, {300, {-1, 2, 3}}};
    // The axes are not all unit length, so the result is compared with the normalised one. 300
    // degrees must return as 300 and not as 60 about the reversed axis, so the negative w,
    // cos(150) = -0.87, has to be respected. At 0.001 degrees the vector part is only about 8.7e-6
    // long, yet the axis must still come out right.
    for (const auto& c : cases) {
        float degrees = 0;
        Vector3 axis;
        ToAngleAxis(AngleAxis(c.degrees, c.axis), degrees, axis);
        EXPECT_NEAR(degrees, c.degrees, 1e-3f);
        EXPECT_TRUE(Near(axis, Normalize(c.axis), 1e-4f));
    }
    // Starting at -1 shows that the function really writes the angle. No turn has no axis of its
    // own, so right is the agreed answer.
    float degrees = -1;
    Vector3 axis;
    ToAngleAxis(QuaternionIdentity(), degrees, axis);
    EXPECT_EQ(degrees, 0.0f);
    EXPECT_EQ(axis, Vector3Right());
}

TEST(MathQuaternion, BadAxisOrQuaternionIsLoggedWithIdentityResult) {
    kelm::test::LogCapture cap;
    EXPECT_EQ(AngleAxis(90, Vector3Zero()), QuaternionIdentity());
    float degrees = -1;
    Vector3 axis;
    ToAngleAxis(Quaternion(0, 0, 0, 0), degrees, axis);
    EXPECT_EQ(degrees, 0.0f);
    EXPECT_EQ(axis, Vector3Right());
    EXPECT_EQ(cap.Count(kelm::engine::LogLevel::Warning), 2u);
}

TEST(MathQuaternion, LookRotation) {
    struct Case {
        Vector3 forward, up;
    } cases[] = {
        {{0, 0, 1}, {0, 1, 0}},  {{1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {0, 1, 0}}, {{1, 2, 3}, {0, 1, 0}},
        {{0, -1, 1}, {0, 1, 0}}, {{3, 0, 0}, {0, 0, 1}}, {{1, 1, 1}, {1, -1, 0}},
    };
    for (const auto& c : cases) {
        Quaternion q = LookRotation(c.forward, c.up);
        Vector3 f = Normalize(c.forward);
        EXPECT_TRUE(Near(q * Vector3Forward(), f)) << c.forward.x << " " << c.forward.y << " " << c.forward.z;
        // Local up lies in the plane of forward and the requested up, on up's side.
        Vector3 upOrtho = Normalize(ProjectOnPlane(c.up, f));
        // Facing the right way still leaves the roll about forward free, and this check fixes it.
        // For forward {0, -1, 1} and up {0, 1, 0} the expected local up is {0, 0.707, 0.707}.
        EXPECT_TRUE(Near(q * Vector3Up(), upOrtho)) << c.forward.x << " " << c.forward.y << " " << c.forward.z;
    }
    EXPECT_TRUE(SameRotation(LookRotation(Vector3Right()), Euler(0, 90, 0)));
    EXPECT_TRUE(SameRotation(LookRotation({0, 0, -1}), Euler(0, 180, 0)));
    // Looking straight down needs an up other than y, because y projected onto the plane across
    // that direction is zero. With z as up the result is a plain pitch of 90.
    EXPECT_TRUE(SameRotation(LookRotation({0, -1, 0}, {0, 0, 1}), Euler(90, 0, 0)));
}

TEST(MathQuaternion, LookRotationDegenerateInputs) {
    // Up along forward: still faces forward.
    EXPECT_TRUE(Near(LookRotation(Vector3Up()) * Vector3Forward(), Vector3Up()));
    // An up that is parallel to forward, or zero, says nothing about the roll, so only the facing
    // is checked.
    EXPECT_TRUE(Near(LookRotation({0, 2, 0}, {0, 5, 0}) * Vector3Forward(), Vector3Up()));
    EXPECT_TRUE(Near(LookRotation({1, 0, 0}, Vector3Zero()) * Vector3Forward(), Vector3Right()));

    kelm::test::LogCapture cap;
    EXPECT_EQ(LookRotation(Vector3Zero()), QuaternionIdentity());
    EXPECT_EQ(cap.Count(kelm::engine::LogLevel::Warning, "LookRotation"), 1u);
}

TEST(MathQuaternion, FromToRotation) {
    struct Case {
        Vector3 from, to;
    } cases[] = {
        {{1, 0, 0}, {0, 1, 0}},     {{0, 0, 1}, {0, 0, 1}}, {{0, 0, 1}, {0, 0, -1}},  {{0, 1, 0}, {0, -1, 0}},
        {{1, 2, 3}, {-3, 0.5f, 2}}, {{2, 0, 0}, {0, 0, 7}}, {{1, 1, 0}, {-1, -1, 0}},
    };
    // Opposite vectors are the hard cases: their cross product is zero and gives no axis, so some
    // perpendicular one has to be chosen. Equal vectors must give no turn at all.
    for (const auto& c : cases) {
        Quaternion q = FromToRotation(c.from, c.to);
        EXPECT_TRUE(Near(q * Normalize(c.from), Normalize(c.to))) << c.from.x << " " << c.to.x;
        // The shortest turn: no more than the angle between them.
        float degrees = 0;
        Vector3 axis;
        ToAngleAxis(q, degrees, axis);
        // Reaching the target direction would still allow extra spin about it, and this comparison
        // rules that out. ToAngleAxis can report more than 180 degrees, so a result with the far
        // sign fails here as well.
        EXPECT_NEAR(degrees, Angle(c.from, c.to), 1e-2f);
    }
    // A half turn between level vectors is a yaw, so up stays up.
    EXPECT_TRUE(Near(FromToRotation(Vector3Forward(), {0, 0, -1}) * Vector3Up(), Vector3Up()));

    kelm::test::LogCapture cap;
    EXPECT_EQ(FromToRotation(Vector3Zero(), Vector3Up()), QuaternionIdentity());
    EXPECT_EQ(cap.Count(kelm::engine::LogLevel::Warning, "FromToRotation"), 1u);
}

TEST(MathQuaternion, AngleBetweenRotations) {
    Quaternion a = Euler(10, 20, 30);
    EXPECT_NEAR(Angle(QuaternionIdentity(), Euler(0, 30, 0)), 30.0f, 1e-4f);
    EXPECT_NEAR(Angle(a, a * AngleAxis(0.01f, {1, 2, 3})), 0.01f, 1e-4f);  // no acos blow-up near 0
    EXPECT_NEAR(Angle(a, -a), 0.0f, 1e-4f);
    // A turn of 270 one way is 90 the other way, and the smaller one is reported, so results lie
    // between 0 and 180.
    EXPECT_NEAR(Angle(QuaternionIdentity(), Euler(0, 270, 0)), 90.0f, 1e-3f);
    EXPECT_NEAR(Angle(QuaternionIdentity(), Euler(0, 180, 0)), 180.0f, 1e-3f);
}

TEST(MathQuaternion, SlerpAndLerp) {
    Quaternion a = QuaternionIdentity(), b = Euler(0, 90, 0);
    EXPECT_TRUE(SameRotation(Slerp(a, b, 0.5f), Euler(0, 45, 0)));
    // Slerp clamps t to [0, 1], so 2 stops at b and -1 stays at a. The unclamped form carries on
    // along the same arc: twice 90 is 180, and minus once is -90.
    EXPECT_TRUE(SameRotation(Slerp(a, b, 2.0f), b));
    EXPECT_TRUE(SameRotation(Slerp(a, b, -1.0f), a));
    EXPECT_TRUE(SameRotation(SlerpUnclamped(a, b, 2.0f), Euler(0, 180, 0)));
    EXPECT_TRUE(SameRotation(SlerpUnclamped(a, b, -1.0f), Euler(0, -90, 0)));
    // Takes the short way even when b is given with the far sign.
    EXPECT_TRUE(SameRotation(Slerp(a, -b, 0.5f), Euler(0, 45, 0)));
    // With equal ends the angle between them is 0, and the usual formula would divide by its sine.
    EXPECT_TRUE(SameRotation(Slerp(a, a, 0.3f), a));

    // Blending components shortens the quaternion: halfway between these two the raw average has
    // length cos(22.5) = 0.92, so the result must be normalised. The sign of -b must also be dealt
    // with before blending, or the average would head the long way round. At 0.5 the blend agrees
    // with Slerp by symmetry, which is why 45 degrees can be expected.
    Quaternion l = Lerp(a, -b, 0.5f);
    EXPECT_NEAR(glm::length(l), 1.0f, 1e-6f);
    EXPECT_TRUE(SameRotation(l, Euler(0, 45, 0)));
    EXPECT_TRUE(SameRotation(Lerp(a, b, 3.0f), b));
}

TEST(MathQuaternion, RotateTowardsStepsAndStopsAtTarget) {
    Quaternion from = QuaternionIdentity(), to = Euler(0, 90, 0);
    EXPECT_TRUE(SameRotation(RotateTowards(from, to, 30), Euler(0, 30, 0)));
    EXPECT_TRUE(SameRotation(RotateTowards(from, to, 500), to));
    Quaternion q = from;
    int steps = 0;
    // The loop ends early only if Angle returns exactly 0, so the last step has to land on the
    // target. The cap of 100 keeps the test finite if the steps merely creep closer.
    while (Angle(q, to) > 0.0f && steps < 100) {
        q = RotateTowards(q, to, 7);
        ++steps;
    }
    EXPECT_EQ(steps, 13);  // 12 full steps of 7 degrees and one partial
    // A tolerance of 0 accepts only the target's own components or their exact negatives.
    EXPECT_TRUE(SameRotation(q, to, 0));
}

TEST(MathQuaternion, InverseUndoesRotation) {
    Quaternion q = Euler(12, 34, 56);
    Vector3 v(1, 2, 3);
    EXPECT_TRUE(Near(Inverse(q) * (q * v), v));
    EXPECT_TRUE(SameRotation(q * Inverse(q), QuaternionIdentity()));
}

// ---- matrices --------------------------------------------------------------

TEST(MathMatrix, TrsAppliesScaleThenRotationThenTranslation) {
    // {0, 0, 1} is scaled to {0, 0, 4}, turned to {4, 0, 0} and moved to {14, 0, 0}. Rotating
    // before scaling would use the x scale instead and give 12. {1, 1, 0} becomes {2, 3, 0}, then
    // {0, 3, -2}, then {10, 3, -2}.
    Matrix4x4 m = TRS({10, 0, 0}, Euler(0, 90, 0), {2, 3, 4});
    EXPECT_TRUE(Near(MultiplyPoint(m, {0, 0, 1}), {14, 0, 0}));
    EXPECT_TRUE(Near(MultiplyPoint(m, {1, 1, 0}), {10, 3, -2}));
    // A vector is a direction with a length, so the translation of 10 must not appear.
    EXPECT_TRUE(Near(MultiplyVector(m, {0, 0, 1}), {4, 0, 0}));

    Matrix4x4 projective(1.0f);
    // glm indexes the column first, and [3][3] is the element that scales w. MultiplyPoint has to
    // divide by w, which turns {2, 4, 6} into {1, 2, 3}.
    projective[3][3] = 2.0f;  // w = 2 for every point
    EXPECT_TRUE(Near(MultiplyPoint(projective, {2, 4, 6}), {1, 2, 3}));
}

// ---- scalars ---------------------------------------------------------------

TEST(MathScalar, WrappingAndAngleHelpers) {
    struct Case {
        const char* what;
        float got, want;
    } cases[] = {
        {"Repeat", Repeat(7.5f, 3), 1.5f},
        {"Repeat negative", Repeat(-1, 3), 2},
        {"Repeat tiny negative", Repeat(-1e-6f, 360), 0},  // would round to 360
        {"Repeat zero length", Repeat(5, 0), 0},
        {"PingPong up", PingPong(1, 2), 1},
        {"PingPong down", PingPong(3, 2), 1},
        {"PingPong zero length", PingPong(3, 0), 0},
        {"DeltaAngle across 0", DeltaAngle(350, 10), 20},
        {"DeltaAngle backward", DeltaAngle(10, 350), -20},
        {"DeltaAngle half turn", DeltaAngle(0, 180), 180},
        {"DeltaAngle big", DeltaAngle(0, 1080 + 90), 90},
        {"LerpAngle across 0", LerpAngle(350, 10, 0.5f), 360},
        {"LerpAngle clamped", LerpAngle(0, 90, 2), 90},
        {"MoveTowardsAngle step", MoveTowardsAngle(350, 20, 10), 360},
        {"MoveTowardsAngle arrive", MoveTowardsAngle(350, 5, 30), 5},
        {"Lerp clamped", Lerp(0, 10, 1.5f), 10},
        {"LerpUnclamped", LerpUnclamped(0, 10, 1.5f), 15},
        {"InverseLerp", InverseLerp(10, 20, 12.5f), 0.25f},
        {"InverseLerp clamped", InverseLerp(10, 20, 30), 1},
        {"InverseLerp equal ends", InverseLerp(5, 5, 5), 0},
        {"Clamp", Clamp(5.0f, 0.0f, 1.0f), 1},
        {"Clamp01", Clamp01(-2), 0},
        {"Sign zero", Sign(0), 1},
        {"Sign negative", Sign(-3), -1},
    };
    // Results are compared as plain numbers, so wrapping matters. LerpAngle and MoveTowardsAngle
    // start from 350 and go on to 360 without wrapping to 0, but on arrival MoveTowardsAngle
    // returns the target as given, 5 and not 365. DeltaAngle reports a half turn as +180. Zero
    // lengths and equal ends would mean dividing by zero, and must give 0.
    for (const auto& c : cases) EXPECT_NEAR(c.got, c.want, 1e-4f) << c.what;
    EXPECT_EQ(Clamp(7, 0, 5), 5);
    EXPECT_TRUE(Approximately(1.0f, 1.0f + 1e-7f));
    // The tolerance has to grow with the values: half a unit passes at a million, while a
    // thousandth fails at 1.
    EXPECT_TRUE(Approximately(1e6f, 1e6f + 0.5f));
    EXPECT_FALSE(Approximately(1.0f, 1.001f));
}

TEST(MathScalar, MoveTowardsStopsExactlyAtTarget) {
    float v = 0;
    // Three steps reach about 0.9 and a fourth would pass 1, so it must return the target itself.
    // The calls after that must stay there.
    for (int i = 0; i < 20; ++i) v = MoveTowards(v, 1.0f, 0.3f);
    EXPECT_EQ(v, 1.0f);
    EXPECT_EQ(MoveTowards(5.0f, -5.0f, 2.0f), 3.0f);

    Vector3 p(0, 0, 0), target(3, 4, 0);
    // The target is 5 away, so one unit of travel is a fifth of {3, 4, 0}, which is {0.6, 0.8, 0}.
    // About four more steps arrive, and the rest must not move p.
    p = MoveTowards(p, target, 1.0f);
    EXPECT_TRUE(Near(p, {0.6f, 0.8f, 0}));
    for (int i = 0; i < 10; ++i) p = MoveTowards(p, target, 1.0f);
    EXPECT_EQ(p, target);
}

// Gives the smoothing tests a common time step.
class MathSmoothDamp : public ::testing::Test {
protected:
    // 600 of these steps add up to 10, over thirty times the smoothing time of 0.3, which leaves
    // ample room to settle.
    static constexpr float kDt = 1.0f / 60.0f;
};

TEST_F(MathSmoothDamp, ConvergesWithoutOvershoot) {
    for (float target : {10.0f, -10.0f}) {
        // SmoothDamp reads velocity and writes it back, so the same variable has to be passed at
        // each step, starting at 0 for a value at rest.
        float v = 0, velocity = 0, previous = 0;
        for (int i = 0; i < 600; ++i) {
            v = SmoothDamp(v, target, velocity, 0.3f, -1.0f, kDt);
            // Magnitudes let the same two checks serve both targets, since either run starts at 0.
            ASSERT_LE(std::fabs(v), std::fabs(target)) << i;    // never past
            ASSERT_GE(std::fabs(v), std::fabs(previous)) << i;  // never back
            previous = v;
        }
        EXPECT_NEAR(v, target, 1e-3f);
    }
    // A step big enough to cross the target lands on it with no velocity left.
    float velocity = 50;
    EXPECT_EQ(SmoothDamp(9.9f, 10.0f, velocity, 0.3f, -1.0f, 0.5f), 10.0f);
    // Speed left over here would carry the value off the target on the next call.
    EXPECT_EQ(velocity, 0.0f);
}

TEST_F(MathSmoothDamp, MaxSpeedLimitsTheStep) {
    float v = 0, velocity = 0;
    for (int i = 0; i < 60; ++i) {
        float before = v;
        v = SmoothDamp(v, 100.0f, velocity, 0.1f, 5.0f, kDt);
        // The limit allows 5 / 60, about 0.083, per step, and the extra one percent is for
        // rounding.
        ASSERT_LE(v - before, 5.0f * kDt * 1.01f) << i;
    }
    // Sixty steps at full speed cover 5, so passing 4 shows that the limit does not choke the
    // motion.
    EXPECT_GT(v, 4.0f);
}

TEST_F(MathSmoothDamp, ZeroDeltaTimeChangesNothing) {
    float velocity = 3;
    // The target is 4 away, yet with no time passed neither number may change. Exact equality also
    // catches a division by the zero step.
    EXPECT_EQ(SmoothDamp(1.0f, 5.0f, velocity, 0.3f, -1.0f, 0.0f), 1.0f);
    EXPECT_EQ(velocity, 3.0f);
}

TEST_F(MathSmoothDamp, VectorFormConvergesWithoutOvershoot) {
    Vector3 p(0, 0, 0), velocity(0, 0, 0), target(3, -4, 12);
    float previous = Distance(p, target);
    for (int i = 0; i < 600; ++i) {
        p = SmoothDamp(p, target, velocity, 0.25f, -1.0f, kDt);
        float d = Distance(p, target);
        ASSERT_LE(d, previous + 1e-6f) << i;
        // The start is the origin, so this product measures what is left of the way along the line
        // to the target and turns negative once p is past it. The distance check alone could miss
        // a small overshoot.
        ASSERT_GE(Dot(target - p, target), -1e-4f) << i;  // still on the near side
        previous = d;
    }
    EXPECT_TRUE(Near(p, target, 1e-3f));

    Vector3 fast(0, 50, 0);
    EXPECT_EQ(SmoothDamp(Vector3(0, 9.9f, 0), Vector3(0, 10, 0), fast, 0.3f, -1.0f, 0.5f), Vector3(0, 10, 0));
    EXPECT_EQ(fast, Vector3Zero());
}

// ---- vectors ---------------------------------------------------------------

TEST(MathVector, NormalizeKeepsZeroAndHandlesExtremeLengths) {
    EXPECT_EQ(Normalize(Vector3Zero()), Vector3Zero());
    EXPECT_EQ(Normalize(Vector2(0, 0)), Vector2(0, 0));
    float nan = std::numeric_limits<float>::quiet_NaN();
    // One NaN component must not spread into the others; the whole result falls back to zero.
    EXPECT_EQ(Normalize(Vector3(nan, 1, 0)), Vector3Zero());
    // Squaring 1e30 overflows a float and squaring 1e-30 underflows to 0, so a length taken
    // directly from float squares would fail for both of these vectors.
    EXPECT_TRUE(Near(Normalize(Vector3(1e30f, 1e30f, 0)), {0.70710678f, 0.70710678f, 0}));
    EXPECT_TRUE(Near(Normalize(Vector3(0, 0, 1e-30f)), {0, 0, 1}));
    EXPECT_NEAR(Magnitude(Normalize(Vector2(3, 4))), 1.0f, 1e-6f);
}

TEST(MathVector, AnglesAndProjection) {
    EXPECT_NEAR(Angle(Vector3Right(), Vector3Up()), 90.0f, 1e-4f);
    EXPECT_NEAR(Angle(Vector3Right(), Vector3(-2, 0, 0)), 180.0f, 1e-4f);
    // The cosine here is 1 - 5e-9, which a float rounds to 1, so an arccosine of a float dot
    // product would return 0 in place of 0.0057.
    EXPECT_NEAR(Angle(Vector3(1, 0, 0), Vector3(1, 1e-4f, 0)), 0.0057296f, 1e-5f);
    EXPECT_EQ(Angle(Vector3Zero(), Vector3Up()), 0.0f);
    // forward to right is a positive turn about up, right to forward a negative one
    EXPECT_NEAR(SignedAngle(Vector3Right(), Vector3Forward(), Vector3Up()), -90.0f, 1e-4f);
    EXPECT_NEAR(SignedAngle(Vector3Forward(), Vector3Right(), Vector3Up()), 90.0f, 1e-4f);
    // SignedAngle and AngleAxis must agree on the sign, so that the measured angle can be fed
    // straight back in as a turn.
    EXPECT_TRUE(
        Near(AngleAxis(SignedAngle(Vector3Forward(), Vector3Right(), Vector3Up()), Vector3Up()) * Vector3Forward(),
             Vector3Right()));

    // The normal need not be unit length. The part removed is 10 / 25 of {0, 5, 0}, which is {0,
    // 2, 0}; without dividing by the squared length it would be 50.
    EXPECT_TRUE(Near(ProjectOnPlane({1, 2, 3}, {0, 5, 0}), {1, 0, 3}));
    EXPECT_TRUE(Near(ProjectOnPlane({1, 2, 3}, Vector3Zero()), {1, 2, 3}));
    EXPECT_TRUE(Near(Cross(Vector3Right(), Vector3Up()), Vector3Forward()));
    EXPECT_NEAR(Distance(Vector3(1, 1, 1), Vector3(1, 4, 5)), 5.0f, 1e-6f);
}

// ---- colours and rects -----------------------------------------------------

TEST(MathColor, OperatorsLerpAndBytes) {
    // The operators include alpha and do not clamp, so alpha becomes 1 + 0.5 = 1.5.
    Color c = Color::red() + Color::blue() * 0.5f;
    EXPECT_EQ(c, (Color{1, 0, 0.5f, 1.5f}));
    EXPECT_EQ(Color::white() - Color::green(), (Color{1, 0, 1, 0}));
    EXPECT_EQ(Color::white() * (Color{0.5f, 0.25f, 1, 0}), (Color{0.5f, 0.25f, 1, 0}));
    EXPECT_EQ(Lerp(Color::black(), Color::white(), 2.0f), Color::white());
    EXPECT_EQ(Color::Lerp(Color::clear(), Color::white(), 0.5f), (Color{0.5f, 0.5f, 0.5f, 0.5f}));

    float nan = std::numeric_limits<float>::quiet_NaN();
    // 0.5 * 255 = 127.5 rounds up to 128, and -1 and 2 are clamped to the ends. NaN needs its own
    // answer, 0, since converting it to an integer is undefined in C++.
    EXPECT_EQ(Color32::FromColor({0.5f, -1, 2, nan}), (Color32{128, 0, 255, 0}));
    // A byte divided by 255 and multiplied back may land just below itself, so the conversion has
    // to round; truncating could lose one.
    for (int v : {0, 1, 127, 128, 254, 255}) {
        Color32 c32{static_cast<uint8_t>(v), 0, 0, 255};
        EXPECT_EQ(Color32::FromColor(c32.ToColor()), c32) << v;
    }
}

TEST(MathRect, EdgesContainsAndOverlaps) {
    // MinMaxRect takes edges while Rect stores a corner and a size, so the width is 4 - 1 = 3 and
    // the height 6 - 2 = 4.
    Rect r = Rect::MinMaxRect(1, 2, 4, 6);
    EXPECT_EQ(r, (Rect{1, 2, 3, 4}));
    EXPECT_EQ(r.center(), Vector2(2.5f, 4));
    EXPECT_EQ(r.size(), Vector2(3, 4));
    EXPECT_EQ(r.position(), Vector2(1, 2));

    struct Case {
        Vector2 p;
        bool inside;
    } points[] = {{{1, 2}, true}, {{3.9f, 5.9f}, true}, {{4, 3}, false}, {{2, 6}, false}, {{0.9f, 3}, false}};
    // The low edges belong to the rect and the high edges do not, so two rects side by side never
    // both contain a point on their shared edge.
    for (const auto& c : points) EXPECT_EQ(r.Contains(c.p), c.inside) << c.p.x << " " << c.p.y;

    EXPECT_TRUE(r.Overlaps({3, 5, 10, 10}));
    EXPECT_FALSE(r.Overlaps({4, 2, 1, 1}));   // shares an edge only
    EXPECT_TRUE(r.Overlaps({0, 0, 10, 10}));  // contains r

    Rect flipped{4, 6, -3, -4};  // same area given from the other corner
    // The edges are sorted when read: x is 4, but 4 + -3 = 1 is the left one.
    EXPECT_EQ(flipped.xMin(), 1.0f);
    EXPECT_EQ(flipped.yMax(), 6.0f);
    EXPECT_TRUE(flipped.Contains({2, 3}));
    EXPECT_TRUE(flipped.Overlaps(r));
}
