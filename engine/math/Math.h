#pragma once
// Host math over GLM. Left-handed, y up, angles in degrees; Euler angles apply
// Z, then X, then Y. Rotating a vector is q * v.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>

#include "engine/log/Format.h"

namespace kelm::engine {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4x4 = glm::mat4;

// ---- scalars ---------------------------------------------------------------

// Written out rather than std::clamp so lo > hi stays defined (lo wins below, hi above).
inline float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }

inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
inline float Lerp(float a, float b, float t) { return LerpUnclamped(a, b, Clamp01(t)); }
// 0 when a == b.
float InverseLerp(float a, float b, float value);

float MoveTowards(float current, float target, float maxDelta);
// Critically damped spring; never passes the target. A negative maxSpeed means no limit;
// deltaTime <= 0 leaves current and velocity as they are.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed, float deltaTime);

// t wrapped into [0, length); 0 when length <= 0.
float Repeat(float t, float length);
// Goes 0 -> length -> 0 as t grows; 0 when length <= 0.
float PingPong(float t, float length);
// Shortest signed difference target - current, in (-180, 180].
float DeltaAngle(float current, float target);
float LerpAngle(float a, float b, float t);
float MoveTowardsAngle(float current, float target, float maxDelta);

bool Approximately(float a, float b);
// 1 for zero and positive values, -1 for negative ones.
inline float Sign(float f) { return f >= 0.0f ? 1.0f : -1.0f; }

// Two-dimensional Perlin noise in [0, 1]: smooth, 0.5 at whole coordinates, repeating
// every 256 units. A non-finite coordinate gives 0.5, with a warning.
float PerlinNoise(float x, float y);

// ---- vectors ---------------------------------------------------------------

constexpr Vector3 Vector3Zero() { return Vector3(0.0f, 0.0f, 0.0f); }
constexpr Vector3 Vector3One() { return Vector3(1.0f, 1.0f, 1.0f); }
constexpr Vector3 Vector3Up() { return Vector3(0.0f, 1.0f, 0.0f); }
constexpr Vector3 Vector3Forward() { return Vector3(0.0f, 0.0f, 1.0f); }
constexpr Vector3 Vector3Right() { return Vector3(1.0f, 0.0f, 0.0f); }

inline Vector2 LerpUnclamped(const Vector2& a, const Vector2& b, float t) { return a + (b - a) * t; }
inline Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * t; }
inline Vector4 LerpUnclamped(const Vector4& a, const Vector4& b, float t) { return a + (b - a) * t; }
inline Vector2 Lerp(const Vector2& a, const Vector2& b, float t) { return LerpUnclamped(a, b, Clamp01(t)); }
inline Vector3 Lerp(const Vector3& a, const Vector3& b, float t) { return LerpUnclamped(a, b, Clamp01(t)); }
inline Vector4 Lerp(const Vector4& a, const Vector4& b, float t) { return LerpUnclamped(a, b, Clamp01(t)); }

Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDelta);
Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity, float smoothTime, float maxSpeed,
                   float deltaTime);

inline float Dot(const Vector2& a, const Vector2& b) { return glm::dot(a, b); }
inline float Dot(const Vector3& a, const Vector3& b) { return glm::dot(a, b); }
inline Vector3 Cross(const Vector3& a, const Vector3& b) { return glm::cross(a, b); }
inline float Magnitude(const Vector2& v) { return glm::length(v); }
inline float Magnitude(const Vector3& v) { return glm::length(v); }
inline float Distance(const Vector2& a, const Vector2& b) { return glm::length(b - a); }
inline float Distance(const Vector3& a, const Vector3& b) { return glm::length(b - a); }
// A zero (or vanishingly short) vector stays zero instead of turning into NaN.
Vector2 Normalize(const Vector2& v);
Vector3 Normalize(const Vector3& v);
// v with its component along planeNormal removed; v itself for a zero normal.
Vector3 ProjectOnPlane(const Vector3& v, const Vector3& planeNormal);
// Unsigned angle in degrees, [0, 180]; 0 if either vector is zero.
float Angle(const Vector3& from, const Vector3& to);
// Angle(from, to), signed so AngleAxis(result, axis) turns from toward to.
float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis);

// ---- quaternions -----------------------------------------------------------

inline Quaternion QuaternionIdentity() { return Quaternion(1.0f, 0.0f, 0.0f, 0.0f); }

// Rotation by z degrees about z, then x about x, then y about y.
Quaternion Euler(float x, float y, float z);
Quaternion Euler(const Vector3& degrees);
// Each angle in [0, 360); x is in [0, 90] or [270, 360). At x = 90 or 270 z is 0.
Vector3 EulerAngles(const Quaternion& q);
// Identity for a zero axis.
Quaternion AngleAxis(float degrees, const Vector3& axis);
// angle in [0, 360]; axis is (1, 0, 0) for a rotation of 0.
void ToAngleAxis(const Quaternion& q, float& degrees, Vector3& axis);
// Rotation whose +z points along forward and whose +y leans toward up.
Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vector3Up());
// Shortest rotation turning the direction from into the direction to.
Quaternion FromToRotation(const Vector3& from, const Vector3& to);
// Angle in degrees, [0, 180], between two orientations.
float Angle(const Quaternion& a, const Quaternion& b);
Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
// Normalised linear blend along the shorter arc; t clamped.
Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t);
// Steps from toward to by at most maxDegreesDelta, never past to.
Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta);
inline Quaternion Inverse(const Quaternion& q) { return glm::inverse(q); }

// ---- matrices --------------------------------------------------------------

// Translation * rotation * scale.
Matrix4x4 TRS(const Vector3& t, const Quaternion& r, const Vector3& s);
// Full transform with the projective divide (skipped when w is 0).
Vector3 MultiplyPoint(const Matrix4x4& m, const Vector3& p);
// Direction: ignores translation.
Vector3 MultiplyVector(const Matrix4x4& m, const Vector3& v);

// ---- colours ---------------------------------------------------------------

struct Color {
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 1.0f;

    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color blue() { return {0, 0, 1, 1}; }
    static constexpr Color yellow() { return {1, 1, 0, 1}; }
    static constexpr Color cyan() { return {0, 1, 1, 1}; }
    static constexpr Color magenta() { return {1, 0, 1, 1}; }
    static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }

    static Color LerpUnclamped(const Color& x, const Color& y, float t) {
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
    }
    static Color Lerp(const Color& x, const Color& y, float t) { return LerpUnclamped(x, y, Clamp01(t)); }

    friend constexpr Color operator+(const Color& x, const Color& y) {
        return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a};
    }
    friend constexpr Color operator-(const Color& x, const Color& y) {
        return {x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a};
    }
    friend constexpr Color operator*(const Color& x, const Color& y) {
        return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a};
    }
    friend constexpr Color operator*(const Color& c, float s) { return {c.r * s, c.g * s, c.b * s, c.a * s}; }
    friend constexpr Color operator*(float s, const Color& c) { return c * s; }
    friend constexpr Color operator/(const Color& c, float s) { return {c.r / s, c.g / s, c.b / s, c.a / s}; }
    friend constexpr bool operator==(const Color&, const Color&) = default;
};

inline Color Lerp(const Color& a, const Color& b, float t) { return Color::Lerp(a, b, t); }

// 8 bits per channel; components outside [0, 1] saturate and NaN becomes 0.
struct Color32 {
    uint8_t r = 0, g = 0, b = 0, a = 255;

    static Color32 FromColor(const Color& c);
    Color ToColor() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }
    friend constexpr bool operator==(const Color32&, const Color32&) = default;
};

// ---- rectangles ------------------------------------------------------------

// Axis-aligned; a negative width or height is read as extending the other way.
struct Rect {
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;

    static Rect MinMaxRect(float xmin, float ymin, float xmax, float ymax) {
        return {xmin, ymin, xmax - xmin, ymax - ymin};
    }

    float xMin() const { return glm::min(x, x + width); }
    float yMin() const { return glm::min(y, y + height); }
    float xMax() const { return glm::max(x, x + width); }
    float yMax() const { return glm::max(y, y + height); }
    Vector2 position() const { return {x, y}; }
    Vector2 size() const { return {width, height}; }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }

    // Min edges inside, max edges outside, so tiled rects never both claim a point.
    bool Contains(const Vector2& p) const { return p.x >= xMin() && p.x < xMax() && p.y >= yMin() && p.y < yMax(); }
    // True only for a shared area; touching edges do not overlap.
    bool Overlaps(const Rect& o) const {
        return o.xMax() > xMin() && o.xMin() < xMax() && o.yMax() > yMin() && o.yMin() < yMax();
    }
    friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

// ---- text forms for the "{0}" formatter ---------------------------------------
// "(1.00, 2.00, 3.00)": two decimals unless "{0:F<d>}" asks for others.

template <>
struct FormatArgOf<Vector2> {
    static FormatArg Make(const Vector2& v) { return FormatArg::Parts("", {v.x, v.y}); }
};
template <>
struct FormatArgOf<Vector3> {
    static FormatArg Make(const Vector3& v) { return FormatArg::Parts("", {v.x, v.y, v.z}); }
};
template <>
struct FormatArgOf<Vector4> {
    static FormatArg Make(const Vector4& v) { return FormatArg::Parts("", {v.x, v.y, v.z, v.w}); }
};
template <>
struct FormatArgOf<Quaternion> {
    static FormatArg Make(const Quaternion& q) { return FormatArg::Parts("", {q.x, q.y, q.z, q.w}); }
};
template <>
struct FormatArgOf<Color> {
    static FormatArg Make(const Color& c) { return FormatArg::Parts("RGBA", {c.r, c.g, c.b, c.a}); }
};

}  // namespace kelm::engine
