// The math types as game scripts see them, with the engine's member names.
#include "engine/math/MathExports.h"

#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

#include "engine/lua/LuaClass.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/FloatGrid.h"
#include "engine/math/Math.h"

namespace kelm::engine {

namespace {

using lua::LuaClass;
using lua::LuaEnv;

// Serves the __tostring entries with two to four floats. A format with fewer placeholders leaves
// the defaulted c and d unread, which printf allows, so one signature covers all three vector
// sizes. With (1, 2.5) the two-value format gives "(1.00, 2.50)". snprintf stays within the 128
// bytes and terminates the text, so longer output is cut at 127 characters; the largest float
// alone takes 39 digits before the point.
std::string Text(const char* fmt, float a, float b, float c = 0, float d = 0) {
    char buf[128];
    std::snprintf(buf, sizeof buf, fmt, a, b, c, d);
    return buf;
}

// Squared length with no square root, so (3, 4) gives 25. The vectors' __eq entries pass in a - b
// and compare the result with kEqualSqr, which is therefore a squared limit too and stands for a
// distance of about 0.00001.
float SqrMagnitude(const Vector2& v) { return glm::dot(v, v); }
float SqrMagnitude(const Vector3& v) { return glm::dot(v, v); }
float SqrMagnitude(const Vector4& v) { return glm::dot(v, v); }
// Vectors compare equal within the engine's tolerance, as scripts expect.
constexpr float kEqualSqr = 9.99999944e-11f;

// Used for Vector2 and Vector4; Vector3 goes through Normalize from Math.h instead. It returns a
// new value, so the script method Normalize must assign the result back, while the normalized
// property leaves its vector alone.
template <class V>
V NormalizedOf(const V& v) {
    const float m = glm::length(v);
    // (3, 4) has length 5 and gives (0.6, 0.8), while (0.000001, 0) is below the limit and gives
    // (0, 0) instead of scaling up rounding noise. A NaN length fails the comparison as well and
    // ends up as zero.
    return m > 1e-5f ? v / m : V(0.0f);
}

// __mul is registered twice so that both v * 2 and 2 * v have an entry. Equality is a tolerance
// test and so not transitive: x values of 0, 0.000008 and 0.000016 each match their neighbour, yet
// the first and last differ.
void ExportVector2(LuaEnv& env) {
    // Lerp clamps t to [0, 1] and LerpUnclamped does not: from (0, 0) to (10, 0) with t = 1.5 they
    // give (10, 0) and (15, 0). Division by 0 follows the float rules and yields infinities or
    // NaN.
    LuaClass<Vector2>(env, "Vector2")
        .Constructor([] { return Vector2(0.0f); })
        .Constructor([](float x, float y) { return Vector2(x, y); })
        .Field("x", &Vector2::x)
        .Field("y", &Vector2::y)
        .Property("magnitude", [](const Vector2& v) { return glm::length(v); })
        .Property("sqrMagnitude", [](const Vector2& v) { return SqrMagnitude(v); })
        .Property("normalized", [](const Vector2& v) { return NormalizedOf(v); })
        .Method("Set", [](Vector2& v, float x, float y) { v = Vector2(x, y); })
        .Method("Normalize", [](Vector2& v) { v = NormalizedOf(v); })
        .StaticProperty("zero", [] { return Vector2(0, 0); })
        .StaticProperty("one", [] { return Vector2(1, 1); })
        .StaticProperty("up", [] { return Vector2(0, 1); })
        .StaticProperty("down", [] { return Vector2(0, -1); })
        .StaticProperty("left", [] { return Vector2(-1, 0); })
        .StaticProperty("right", [] { return Vector2(1, 0); })
        .Static("Dot", [](const Vector2& a, const Vector2& b) { return Dot(a, b); })
        .Static("Distance", [](const Vector2& a, const Vector2& b) { return Distance(a, b); })
        .Static("Lerp", [](const Vector2& a, const Vector2& b, float t) { return Lerp(a, b, t); })
        .Static("LerpUnclamped", [](const Vector2& a, const Vector2& b, float t) { return LerpUnclamped(a, b, t); })
        .Meta("__add", [](const Vector2& a, const Vector2& b) { return a + b; })
        .Meta("__sub", [](const Vector2& a, const Vector2& b) { return a - b; })
        .Meta("__mul", [](const Vector2& a, float s) { return a * s; })
        .Meta("__mul", [](float s, const Vector2& a) { return a * s; })
        .Meta("__div", [](const Vector2& a, float s) { return a / s; })
        .Meta("__unm", [](const Vector2& a) { return -a; })
        .Meta("__eq", [](const Vector2& a, const Vector2& b) { return SqrMagnitude(a - b) < kEqualSqr; })
        .Meta("__tostring", [](const Vector2& v) { return Text("(%.2f, %.2f)", v.x, v.y); });
}

// deltaTime is copied into the two shorter SmoothDamp lambdas and called when a script calls them,
// not during registration. The function must therefore stay callable for as long as scripts can
// reach these entries.
void ExportVector3(LuaEnv& env, float (*deltaTime)()) {
    // The two-float constructor sets z to 0. Scale, Max and Min work per component, so Scale of
    // (1, 2, 3) and (2, 3, 4) is (2, 6, 12); the * operator is registered for a vector and a
    // number only.
    LuaClass<Vector3>(env, "Vector3")
        .Constructor([] { return Vector3(0.0f); })
        .Constructor([](float x, float y) { return Vector3(x, y, 0.0f); })
        .Constructor([](float x, float y, float z) { return Vector3(x, y, z); })
        .Field("x", &Vector3::x)
        .Field("y", &Vector3::y)
        .Field("z", &Vector3::z)
        .Property("magnitude", [](const Vector3& v) { return Magnitude(v); })
        .Property("sqrMagnitude", [](const Vector3& v) { return SqrMagnitude(v); })
        .Property("normalized", [](const Vector3& v) { return Normalize(v); })
        .Method("Set", [](Vector3& v, float x, float y, float z) { v = Vector3(x, y, z); })
        .Method("Normalize", [](Vector3& v) { v = Normalize(v); })
        .StaticProperty("zero", [] { return Vector3Zero(); })
        .StaticProperty("one", [] { return Vector3One(); })
        .StaticProperty("up", [] { return Vector3Up(); })
        .StaticProperty("down", [] { return -Vector3Up(); })
        .StaticProperty("left", [] { return -Vector3Right(); })
        .StaticProperty("right", [] { return Vector3Right(); })
        .StaticProperty("forward", [] { return Vector3Forward(); })
        .StaticProperty("back", [] { return -Vector3Forward(); })
        .Static("Dot", [](const Vector3& a, const Vector3& b) { return Dot(a, b); })
        .Static("Cross", [](const Vector3& a, const Vector3& b) { return Cross(a, b); })
        .Static("Distance", [](const Vector3& a, const Vector3& b) { return Distance(a, b); })
        .Static("Magnitude", [](const Vector3& v) { return Magnitude(v); })
        .Static("Normalize", [](const Vector3& v) { return Normalize(v); })
        .Static("Angle", [](const Vector3& a, const Vector3& b) { return Angle(a, b); })
        .Static("SignedAngle",
                [](const Vector3& a, const Vector3& b, const Vector3& axis) { return SignedAngle(a, b, axis); })
        .Static("ProjectOnPlane", [](const Vector3& v, const Vector3& n) { return ProjectOnPlane(v, n); })
        .Static("Scale", [](const Vector3& a, const Vector3& b) { return a * b; })
        .Static("Max", [](const Vector3& a, const Vector3& b) { return glm::max(a, b); })
        .Static("Min", [](const Vector3& a, const Vector3& b) { return glm::min(a, b); })
        .Static("Lerp", [](const Vector3& a, const Vector3& b, float t) { return Lerp(a, b, t); })
        .Static("LerpUnclamped", [](const Vector3& a, const Vector3& b, float t) { return LerpUnclamped(a, b, t); })
        .Static("MoveTowards", [](const Vector3& a, const Vector3& b, float d) { return MoveTowards(a, b, d); })
        // ref velocity: the new velocity comes back as a second result.
        .Static("SmoothDamp",
                [deltaTime](const Vector3& current, const Vector3& target, Vector3 velocity, float smoothTime) {
                    // velocity is the lambda's own copy, which SmoothDamp updates through its
                    // reference parameter. The script's vector is not touched, so the script has
                    // to keep the second result and pass it in on the next call. The -1 is
                    // negative and so means no speed limit.
                    Vector3 r = SmoothDamp(current, target, velocity, smoothTime, -1.0f, deltaTime());
                    // Built after SmoothDamp has returned, so it holds the updated velocity. The
                    // order is position first, velocity second, and scripts depend on it in all
                    // three overloads.
                    return std::tuple(r, velocity);
                })
        .Static("SmoothDamp",
                [deltaTime](const Vector3& current, const Vector3& target, Vector3 velocity, float smoothTime,
                            float maxSpeed) {
                    // Same as the shorter form, but the script sets the speed limit; a negative
                    // maxSpeed still switches the limit off.
                    Vector3 r = SmoothDamp(current, target, velocity, smoothTime, maxSpeed, deltaTime());
                    return std::tuple(r, velocity);
                })
        .Static("SmoothDamp",
                [](const Vector3& current, const Vector3& target, Vector3 velocity, float smoothTime, float maxSpeed,
                   float deltaTime) {
                    // Here deltaTime is the script's own number, which hides the function pointer
                    // of the same name; this lambda captures nothing, so the frame's delta time
                    // plays no part. With 0 or less, the position and velocity come back as they
                    // went in.
                    Vector3 r = SmoothDamp(current, target, velocity, smoothTime, maxSpeed, deltaTime);
                    return std::tuple(r, velocity);
                })
        .Meta("__add", [](const Vector3& a, const Vector3& b) { return a + b; })
        .Meta("__sub", [](const Vector3& a, const Vector3& b) { return a - b; })
        .Meta("__mul", [](const Vector3& a, float s) { return a * s; })
        .Meta("__mul", [](float s, const Vector3& a) { return a * s; })
        .Meta("__div", [](const Vector3& a, float s) { return a / s; })
        .Meta("__unm", [](const Vector3& a) { return -a; })
        .Meta("__eq", [](const Vector3& a, const Vector3& b) { return SqrMagnitude(a - b) < kEqualSqr; })
        .Meta("__tostring", [](const Vector3& v) { return Text("(%.2f, %.2f, %.2f)", v.x, v.y, v.z); });
}

// Math.h has Dot, Magnitude and Distance for two and three components only, so these entries call
// glm directly. Lerp and LerpUnclamped do have Vector4 overloads there.
void ExportVector4(LuaEnv& env) {
    LuaClass<Vector4>(env, "Vector4")
        .Constructor([] { return Vector4(0.0f); })
        .Constructor([](float x, float y, float z, float w) { return Vector4(x, y, z, w); })
        .Field("x", &Vector4::x)
        .Field("y", &Vector4::y)
        .Field("z", &Vector4::z)
        .Field("w", &Vector4::w)
        .Property("magnitude", [](const Vector4& v) { return glm::length(v); })
        .Property("sqrMagnitude", [](const Vector4& v) { return SqrMagnitude(v); })
        .Property("normalized", [](const Vector4& v) { return NormalizedOf(v); })
        .StaticProperty("zero", [] { return Vector4(0.0f); })
        .StaticProperty("one", [] { return Vector4(1.0f); })
        .Static("Dot", [](const Vector4& a, const Vector4& b) { return glm::dot(a, b); })
        .Static("Distance", [](const Vector4& a, const Vector4& b) { return glm::length(b - a); })
        .Static("Lerp", [](const Vector4& a, const Vector4& b, float t) { return Lerp(a, b, t); })
        .Static("LerpUnclamped", [](const Vector4& a, const Vector4& b, float t) { return LerpUnclamped(a, b, t); })
        .Meta("__add", [](const Vector4& a, const Vector4& b) { return a + b; })
        .Meta("__sub", [](const Vector4& a, const Vector4& b) { return a - b; })
        .Meta("__mul", [](const Vector4& a, float s) { return a * s; })
        .Meta("__mul", [](float s, const Vector4& a) { return a * s; })
        .Meta("__div", [](const Vector4& a, float s) { return a / s; })
        .Meta("__unm", [](const Vector4& a) { return -a; })
        .Meta("__eq", [](const Vector4& a, const Vector4& b) { return SqrMagnitude(a - b) < kEqualSqr; })
        .Meta("__tostring", [](const Vector4& v) { return Text("(%.2f, %.2f, %.2f, %.2f)", v.x, v.y, v.z, v.w); });
}

// Assigning eulerAngles rebuilds the whole rotation, and reading it back may give other numbers
// for the same rotation, because EulerAngles reports fixed ranges: x = -30 reads back as about
// 330. Code that steps an angle should keep its own value rather than read it back each time.
void ExportQuaternion(LuaEnv& env) {
    // The constructor, Set and the fields store components as given, without normalising. In a * b
    // the rotation b applies first, and q * v rotates a vector: 90 degrees about up turns forward
    // into right. Equality needs a dot product above 0.999999, which for unit quaternions means
    // less than about 0.16 degrees apart; q and -q have a dot product of -1 and compare unequal.
    LuaClass<Quaternion>(env, "Quaternion")
        .Constructor([] { return QuaternionIdentity(); })
        // Scripts pass x, y, z, w; glm takes w first.
        .Constructor([](float x, float y, float z, float w) { return Quaternion(w, x, y, z); })
        .Field("x", &Quaternion::x)
        .Field("y", &Quaternion::y)
        .Field("z", &Quaternion::z)
        .Field("w", &Quaternion::w)
        .Property(
            "eulerAngles", [](const Quaternion& q) { return EulerAngles(q); },
            [](Quaternion& q, const Vector3& e) { q = Euler(e); })
        .Property("normalized", [](const Quaternion& q) { return glm::normalize(q); })
        .Method("Set", [](Quaternion& q, float x, float y, float z, float w) { q = Quaternion(w, x, y, z); })
        // out angle and axis: both come back as results.
        .Method("ToAngleAxis",
                [](const Quaternion& q) {
                    // Locals stand in for the out parameters, which ToAngleAxis fills by
                    // reference. For a turn of 90 degrees about up, the script receives 90 and
                    // then (0, 1, 0).
                    float angle = 0.0f;
                    Vector3 axis(1, 0, 0);
                    ToAngleAxis(q, angle, axis);
                    return std::tuple(angle, axis);
                })
        .StaticProperty("identity", [] { return QuaternionIdentity(); })
        .Static("Euler", [](float x, float y, float z) { return Euler(x, y, z); })
        .Static("Euler", [](const Vector3& e) { return Euler(e); })
        .Static("AngleAxis", [](float angle, const Vector3& axis) { return AngleAxis(angle, axis); })
        .Static("LookRotation", [](const Vector3& f) { return LookRotation(f); })
        .Static("LookRotation", [](const Vector3& f, const Vector3& up) { return LookRotation(f, up); })
        .Static("FromToRotation", [](const Vector3& a, const Vector3& b) { return FromToRotation(a, b); })
        .Static("Angle", [](const Quaternion& a, const Quaternion& b) { return Angle(a, b); })
        .Static("Dot", [](const Quaternion& a, const Quaternion& b) { return glm::dot(a, b); })
        .Static("Inverse", [](const Quaternion& q) { return Inverse(q); })
        .Static("Slerp", [](const Quaternion& a, const Quaternion& b, float t) { return Slerp(a, b, t); })
        .Static("SlerpUnclamped",
                [](const Quaternion& a, const Quaternion& b, float t) { return SlerpUnclamped(a, b, t); })
        .Static("Lerp", [](const Quaternion& a, const Quaternion& b, float t) { return Lerp(a, b, t); })
        .Static("RotateTowards",
                [](const Quaternion& a, const Quaternion& b, float d) { return RotateTowards(a, b, d); })
        .Meta("__mul", [](const Quaternion& a, const Quaternion& b) { return a * b; })
        .Meta("__mul", [](const Quaternion& q, const Vector3& v) { return q * v; })
        .Meta("__eq", [](const Quaternion& a, const Quaternion& b) { return glm::dot(a, b) > 0.999999f; })
        .Meta("__tostring", [](const Quaternion& q) { return Text("(%.5f, %.5f, %.5f, %.5f)", q.x, q.y, q.z, q.w); });
}

void ExportColor(LuaEnv& env) {
    LuaClass<Color>(env, "Color")
        .Constructor([] {
            // All four zeros are spelled out because a plain Color{} has alpha 1. Color() in a
            // script therefore equals Color.clear, not Color.black.
            return Color{0, 0, 0, 0};
        })
        .Constructor([](float r, float g, float b) {
            return Color{r, g, b, 1.0f};
        })
        .Constructor([](float r, float g, float b, float a) {
            return Color{r, g, b, a};
        })
        .Field("r", &Color::r)
        .Field("g", &Color::g)
        .Field("b", &Color::b)
        .Field("a", &Color::a)
        .StaticProperty("white", [] { return Color::white(); })
        .StaticProperty("black", [] { return Color::black(); })
        .StaticProperty("red", [] { return Color::red(); })
        .StaticProperty("green", [] { return Color::green(); })
        .StaticProperty("blue", [] { return Color::blue(); })
        .StaticProperty("yellow", [] { return Color::yellow(); })
        .StaticProperty("cyan", [] { return Color::cyan(); })
        .StaticProperty("magenta", [] { return Color::magenta(); })
        .StaticProperty("gray", [] { return Color::gray(); })
        .StaticProperty("grey", [] { return Color::gray(); })
        .StaticProperty("clear", [] { return Color::clear(); })
        .Static("Lerp", [](const Color& a, const Color& b, float t) { return Color::Lerp(a, b, t); })
        .Static("LerpUnclamped", [](const Color& a, const Color& b, float t) { return Color::LerpUnclamped(a, b, t); })
        .Meta("__add", [](const Color& a, const Color& b) { return a + b; })
        .Meta("__sub", [](const Color& a, const Color& b) { return a - b; })
        .Meta("__mul", [](const Color& a, const Color& b) { return a * b; })
        .Meta("__mul", [](const Color& a, float s) { return a * s; })
        .Meta("__mul", [](float s, const Color& a) { return a * s; })
        .Meta("__div", [](const Color& a, float s) { return a / s; })
        .Meta("__eq", [](const Color& a, const Color& b) { return a == b; })
        .Meta("__tostring", [](const Color& c) { return Text("RGBA(%.3f, %.3f, %.3f, %.3f)", c.r, c.g, c.b, c.a); });
}

// The fields hold what was stored, while the edge properties sort out negative sizes. Rect(10, 0,
// -4, 5) keeps x = 10 and width = -4, but has xMin 6, xMax 10 and centre x 8. Equality compares
// the raw fields, so it differs from Rect(6, 0, 4, 5), which covers the same area.
void ExportRect(LuaEnv& env) {
    LuaClass<Rect>(env, "Rect")
        .Constructor([] { return Rect{}; })
        .Constructor([](float x, float y, float w, float h) {
            return Rect{x, y, w, h};
        })
        .Field("x", &Rect::x)
        .Field("y", &Rect::y)
        .Field("width", &Rect::width)
        .Field("height", &Rect::height)
        .Property("xMin", &Rect::xMin)
        .Property("yMin", &Rect::yMin)
        .Property("xMax", &Rect::xMax)
        .Property("yMax", &Rect::yMax)
        .Property("center", &Rect::center)
        .Property("position", &Rect::position)
        .Property("size", &Rect::size)
        .Method("Contains", [](const Rect& r, const Vector2& p) { return r.Contains(p); })
        .Method("Overlaps", [](const Rect& r, const Rect& o) { return r.Overlaps(o); })
        .Static("MinMaxRect", &Rect::MinMaxRect)
        .Meta("__eq", [](const Rect& a, const Rect& b) { return a == b; })
        .Meta("__tostring", [](const Rect& r) {
            // Prints the stored fields, so a negative width shows as negative.
            return Text("(x:%.2f, y:%.2f, width:%.2f, height:%.2f)", r.x, r.y, r.width, r.height);
        });
}

void ExportKeyframe(LuaEnv& env) {
    LuaClass<Keyframe>(env, "Keyframe")
        .Constructor([] { return Keyframe{}; })
        .Constructor([](float time, float value) {
            // Leaves both tangents at 0, the same key as the four-argument form with 0, 0 at the
            // end.
            return Keyframe{time, value, 0.0f, 0.0f};
        })
        .Constructor([](float time, float value, float inTangent, float outTangent) {
            return Keyframe{time, value, inTangent, outTangent};
        })
        .Field("time", &Keyframe::time)
        .Field("value", &Keyframe::value)
        .Field("inTangent", &Keyframe::inTangent)
        .Field("outTangent", &Keyframe::outTangent);
}

// Shared path for building a curve from a script's key list. It uses SetKeys, as assigning the
// keys property does, so both ways treat the list alike.
AnimationCurve CurveOf(const std::vector<Keyframe>& keys) {
    AnimationCurve curve;
    curve.SetKeys(keys);
    return curve;
}

void ExportAnimationCurve(LuaEnv& env) {
    // Since keys returns a copy, editing one of its elements leaves the curve as it was. To change
    // a key, a script reads keys, edits the list and assigns it back.
    LuaClass<AnimationCurve>(env, "AnimationCurve")
        .Constructor([] { return AnimationCurve(); })
        .Constructor([](const std::vector<Keyframe>& keys) { return CurveOf(keys); })
        // keys reads a copy, as the sequence of keys; writing it replaces them all.
        .Property(
            "keys", [](const AnimationCurve& c) { return c.keys(); },
            [](AnimationCurve& c, const std::vector<Keyframe>& keys) { c.SetKeys(keys); })
        .Property("length", [](const AnimationCurve& c) { return c.length(); })
        .Method("Evaluate", [](const AnimationCurve& c, float time) { return c.Evaluate(time); });
}

// Read-only for scripts: grids are results of host code.
void ExportFloatGrid(LuaEnv& env) {
    // No constructor is registered, so a script can only use a grid that it has been handed.
    LuaClass<FloatGrid>(env, "FloatGrid")
        .Property("width", [](const FloatGrid& g) { return g.width(); })
        .Property("height", [](const FloatGrid& g) { return g.height(); })
        .Method("Get", [](const FloatGrid& g, int x, int y) { return g.Get(x, y); });
}

}  // namespace

// Only the Vector3 export takes deltaTime, since SmoothDamp is the one entry that depends on frame
// time.
void RegisterMathExports(lua::LuaEnv& env, float (*deltaTime)()) {
    ExportVector2(env);
    ExportVector3(env, deltaTime);
    ExportVector4(env);
    ExportQuaternion(env);
    ExportColor(env);
    ExportRect(env);
    ExportKeyframe(env);
    ExportAnimationCurve(env);
    ExportFloatGrid(env);
}

}  // namespace kelm::engine
