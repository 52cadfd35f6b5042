/*
 * Implements scalar, vector, quaternion, matrix and colour helpers, with angles taken and returned
 * in degrees. Quaternion inputs go through ToUnit before arithmetic, and results worked out in
 * double are narrowed by ToFloat at the end. Directions or quaternions that cannot be normalised
 * generally get a fixed fallback, in some functions with a logged warning. Nothing is stored
 * between calls: SmoothDamp keeps its velocity in the caller's variable, which has to be passed
 * back in on the next step.
 */
#include "engine/math/Math.h"

#include <algorithm>
#include <cmath>

#include "engine/log/Log.h"

namespace kelm::engine {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegToRad = kPi / 180.0;
constexpr double kRadToDeg = 180.0 / kPi;

// Normalised in double; identity for a zero or non-finite quaternion.
glm::dquat ToUnit(const Quaternion& q, bool* valid = nullptr) {
    glm::dquat d(q.w, q.x, q.y, q.z);
    // Squares of float components cannot overflow a double, so n is non-finite only when a
    // component is.
    double n = std::sqrt(d.w * d.w + d.x * d.x + d.y * d.y + d.z * d.z);
    bool ok = n > 0.0 && std::isfinite(n);
    if (valid) *valid = ok;
    if (!ok) return glm::dquat(1.0, 0.0, 0.0, 0.0);
    return glm::dquat(d.w / n, d.x / n, d.y / n, d.z / n);
}

Quaternion ToFloat(const glm::dquat& q) {
    return Quaternion(static_cast<float>(q.w), static_cast<float>(q.x), static_cast<float>(q.y),
                      static_cast<float>(q.z));
}

// A quaternion holds the cosine and sine of half the turn, so 90 degrees about z gives w = z =
// 0.7071. The axis must already have length 1, or the result will not.
glm::dquat AxisRotation(double degrees, const glm::dvec3& unitAxis) {
    double half = degrees * kDegToRad * 0.5;
    double s = std::sin(half);
    return glm::dquat(std::cos(half), unitAxis.x * s, unitAxis.y * s, unitAxis.z * s);
}

// Into [0, 360); the float test catches values that round up to 360.
float Wrap360(double degrees) {
    // fmod keeps the sign of its input, so -90 stays -90 and needs the added 360 to become 270.
    double r = std::fmod(degrees, 360.0);
    if (r < 0.0) r += 360.0;
    float f = static_cast<float>(r) + 0.0f;  // + 0 turns -0 into 0
    return f >= 360.0f ? 0.0f : f;
}

bool IsFinite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

// ---- scalars ---------------------------------------------------------------

float InverseLerp(float a, float b, float value) {
    // Equal ends would divide by zero. Reversed ends work: from 10 to 0, the value 7.5 gives 0.25.
    if (a == b) return 0.0f;
    return Clamp01((value - a) / (b - a));
}

float MoveTowards(float current, float target, float maxDelta) {
    float d = target - current;
    // Returns target itself, not a rounded sum, so a caller looping until the two are equal will
    // finish.
    if (std::fabs(d) <= maxDelta) return target;
    return current + Sign(d) * maxDelta;
}

// One step of a critically damped spring. velocity is both input and output, and carries the
// motion from one call to the next.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed, float deltaTime) {
    // A zero, negative or NaN step leaves velocity untouched as well.
    if (!(deltaTime > 0.0f)) return current;
    // The floor keeps omega finite when smoothTime is zero or negative.
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    // Cheap fit of exp(-x) that stays accurate for the x a frame step produces.
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    // target is overwritten below when the speed limit applies, and the overshoot test needs the
    // real one.
    const float goal = target;
    if (maxSpeed >= 0.0f) {
        // Limits speed by shortening the distance the spring sees: maxSpeed 10 with smoothTime 0.5
        // caps it at 5. A negative maxSpeed means no limit.
        float maxChange = maxSpeed * smoothTime;
        change = Clamp(change, -maxChange, maxChange);
    }
    target = current - change;
    float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    float out = target + (change + temp) * decay;
    // Positive once out has passed the goal: from 0 towards 10, an out of 10.5 gives 10 * 0.5.
    // Snapping and clearing velocity stops it swinging back.
    if ((goal - current) * (out - goal) > 0.0f) {
        out = goal;
        velocity = 0.0f;
    }
    return out;
}

float Repeat(float t, float length) {
    if (!(length > 0.0f)) return 0.0f;
    // floor rather than truncation makes negative input wrap upwards: t = -1 with length 3 gives
    // 2.
    float r = t - std::floor(t / length) * length;
    // Rounding can leave r on length or just below 0; both become 0 to keep the result in [0,
    // length).
    if (r >= length || r < 0.0f) r = 0.0f;
    return r;
}

float PingPong(float t, float length) {
    if (!(length > 0.0f)) return 0.0f;
    float r = Repeat(t, length * 2.0f);
    // Folds a range of twice the length about its middle: with length 2, t = 3 gives 2 - 1 = 1.
    return length - std::fabs(r - length);
}

float DeltaAngle(float current, float target) {
    // The shorter way round, in (-180, 180]: 350 to 10 gives 20, 10 to 350 gives 340 and then -20.
    // Exactly half a turn stays +180.
    float d = Repeat(target - current, 360.0f);
    return d > 180.0f ? d - 360.0f : d;
}

// The result is not wrapped: half way from 350 to 10 is 360.
float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }

float MoveTowardsAngle(float current, float target, float maxDelta) {
    float d = DeltaAngle(current, target);
    if (std::fabs(d) <= maxDelta) return target;
    // Steps towards the unwrapped equivalent of target, so 350 moving to 10 by 5 gives 355 and
    // does not run back through 180.
    return MoveTowards(current, current + d, maxDelta);
}

bool Approximately(float a, float b) {
    // The tolerance is absolute up to magnitude 1 and relative above it: 1e-6 near 0, 0.001 near
    // 1000.
    float scale = std::max(1.0f, std::max(std::fabs(a), std::fabs(b)));
    return std::fabs(a - b) <= 1e-6f * scale;
}

// ---- vectors ---------------------------------------------------------------

Vector2 Normalize(const Vector2& v) {
    Vector3 n = Normalize(Vector3(v, 0.0f));
    return Vector2(n.x, n.y);
}

Vector3 Normalize(const Vector3& v) {
    if (!IsFinite(v)) return Vector3Zero();
    // Scaling by the largest component first keeps huge and tiny vectors from
    // overflowing or underflowing in the squared length.
    float m = std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)});
    if (m == 0.0f) return Vector3Zero();
    Vector3 s = v / m;
    return s / glm::length(s);
}

Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDelta) {
    Vector3 diff = target - current;
    float d = glm::length(diff);
    // The zero test prevents a division by zero when maxDelta is negative; otherwise a negative
    // maxDelta moves away from target.
    if (d <= maxDelta || d == 0.0f) return target;
    return current + diff / d * maxDelta;
}

Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity, float smoothTime, float maxSpeed,
                   float deltaTime) {
    if (!(deltaTime > 0.0f)) return current;
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    Vector3 change = current - target;
    const Vector3 goal = target;
    if (maxSpeed >= 0.0f) {
        float maxChange = maxSpeed * smoothTime;
        float len = glm::length(change);
        // Scales the whole vector instead of clamping components, so the limit does not bend the
        // direction.
        if (len > maxChange) change *= maxChange / len;
    }
    Vector3 pulled = current - change;
    Vector3 temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    Vector3 out = pulled + (change + temp) * decay;
    // The dot product is the vector form of the scalar overshoot test: positive when out lies
    // beyond the goal along the line of travel.
    if (glm::dot(goal - current, out - goal) > 0.0f) {
        out = goal;
        velocity = Vector3Zero();
    }
    return out;
}

Vector3 ProjectOnPlane(const Vector3& v, const Vector3& planeNormal) {
    Vector3 n = Normalize(planeNormal);
    // Without a usable normal there is no plane, and v comes back unchanged.
    if (n == Vector3Zero()) return v;
    return v - n * glm::dot(v, n);
}

float Angle(const Vector3& from, const Vector3& to) {
    Vector3 a = Normalize(from), b = Normalize(to);
    if (a == Vector3Zero() || b == Vector3Zero()) return 0.0f;
    // atan2 keeps precision near 0 and 180 where acos of the dot does not.
    return static_cast<float>(std::atan2(glm::length(glm::cross(a, b)), glm::dot(a, b)) * kRadToDeg);
}

float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
    float angle = Angle(from, to);
    // The cross product gives the side: +x to +y is 90 about +z and -90 about -z. A zero axis, or
    // one perpendicular to the cross product, leaves the angle positive.
    return glm::dot(axis, glm::cross(from, to)) < 0.0f ? -angle : angle;
}

// ---- quaternions -----------------------------------------------------------

Quaternion Euler(float x, float y, float z) {
    glm::dquat qx = AxisRotation(x, glm::dvec3(1, 0, 0));
    glm::dquat qy = AxisRotation(y, glm::dvec3(0, 1, 0));
    glm::dquat qz = AxisRotation(z, glm::dvec3(0, 0, 1));
    // Applied right to left: z first, then x, then y. EulerAngles reads its angles from this same
    // order, so the two must change together.
    return ToFloat(qy * qx * qz);
}

Quaternion Euler(const Vector3& degrees) { return Euler(degrees.x, degrees.y, degrees.z); }

Vector3 EulerAngles(const Quaternion& q) {
    bool valid = true;
    glm::dquat u = ToUnit(q, &valid);
    if (!valid) {
        Log::Warning("EulerAngles: quaternion has zero or non-finite length; returning (0, 0, 0)");
        return Vector3Zero();
    }
    double w = u.w, x = u.x, y = u.y, z = u.z;
    // Rotation matrix entries of R = Ry * Rx * Rz that the angles are read from.
    double m00 = 1.0 - 2.0 * (y * y + z * z);
    double m02 = 2.0 * (x * z + w * y);
    double m10 = 2.0 * (x * y + w * z);
    double m11 = 1.0 - 2.0 * (x * x + z * z);
    double m12 = 2.0 * (y * z - w * x);
    double m20 = 2.0 * (x * z - w * y);
    double m22 = 1.0 - 2.0 * (x * x + y * y);

    // In this order m12 is -sin(x), while m02 and m22 are sin(y) and cos(y) times cos(x). Their
    // hypot is therefore |cos(x)|, which keeps x within 90 degrees of 0 before wrapping.
    double sinX = -m12;
    double cosX = std::hypot(m02, m22);
    double ex, ey, ez;
    // Below this cos(x) the y/z split is only float noise from the caller's
    // quaternion: lock x to +-90 and put the whole turn into y.
    if (cosX < 1e-6) {
        ex = sinX > 0.0 ? 90.0 : -90.0;
        // m02, m22, m10 and m11 all vanish here, but m20 and m00 still hold the combined turn.
        // Euler(90, 30, 10) reads back as (90, 20, 0).
        ey = std::atan2(-m20, m00) * kRadToDeg;
        ez = 0.0;
    } else {
        ex = std::atan2(sinX, cosX) * kRadToDeg;
        ey = std::atan2(m02, m22) * kRadToDeg;
        ez = std::atan2(m10, m11) * kRadToDeg;
    }
    return Vector3(Wrap360(ex), Wrap360(ey), Wrap360(ez));
}

Quaternion AngleAxis(float degrees, const Vector3& axis) {
    Vector3 n = Normalize(axis);
    if (n == Vector3Zero()) {
        Log::Warning("AngleAxis: zero or non-finite axis; returning identity");
        return QuaternionIdentity();
    }
    return ToFloat(AxisRotation(degrees, glm::dvec3(n)));
}

void ToAngleAxis(const Quaternion& q, float& degrees, Vector3& axis) {
    bool valid = true;
    glm::dquat u = ToUnit(q, &valid);
    if (!valid) Log::Warning("ToAngleAxis: quaternion has zero or non-finite length; using identity");
    double s = std::sqrt(u.x * u.x + u.y * u.y + u.z * u.z);
    // w keeps its sign, so the angle spans 0 to 360: negating the quaternion of a 90 degree turn
    // gives 270 about the opposite axis.
    degrees = static_cast<float>(2.0 * std::atan2(s, u.w) * kRadToDeg);
    // With no turn the axis is undefined and dividing by s would blow up, so a fixed one is given.
    if (s < 1e-12) {
        axis = Vector3Right();
        return;
    }
    axis = Vector3(static_cast<float>(u.x / s), static_cast<float>(u.y / s), static_cast<float>(u.z / s));
}

Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
    Vector3 f = Normalize(forward);
    if (f == Vector3Zero()) {
        Log::Warning("LookRotation: zero or non-finite forward vector; returning identity");
        return QuaternionIdentity();
    }
    Vector3 r = glm::cross(Normalize(up), f);
    float rl = glm::length(r);
    // With up along forward (or no up at all) any roll is as good as another;
    // take the shortest turn from +z.
    if (!(rl > 1e-6f)) return FromToRotation(Vector3Forward(), f);
    r /= rl;
    // Recomputed from r and f, so the caller's up need not be perpendicular to forward. The three
    // columns are where +x, +y and +z end up.
    Vector3 u = glm::cross(f, r);
    return glm::normalize(glm::quat_cast(glm::mat3(r, u, f)));
}

Quaternion FromToRotation(const Vector3& from, const Vector3& to) {
    Vector3 af = Normalize(from), bf = Normalize(to);
    if (af == Vector3Zero() || bf == Vector3Zero()) {
        Log::Warning("FromToRotation: zero or non-finite direction; returning identity");
        return QuaternionIdentity();
    }
    glm::dvec3 a(af), b(bf);
    double d = glm::dot(a, b);
    // Near -1 both 1 + d and the cross product shrink to almost nothing, and the half-way
    // quaternion below would only normalise rounding noise.
    if (d < -1.0 + 1e-7) {
        // Opposite directions: turn half way round about up's part
        // perpendicular to a (a yaw for level vectors), else about right.
        glm::dvec3 axis = glm::dvec3(0, 1, 0) - a * a.y;
        // When a runs along y nothing of up is left after the subtraction, so x supplies the
        // perpendicular axis.
        if (glm::length(axis) < 1e-6) axis = glm::dvec3(1, 0, 0) - a * a.x;
        return ToFloat(AxisRotation(180.0, glm::normalize(axis)));
    }
    // Half-way quaternion: (1 + cos, sin * axis) normalises to the half angle.
    glm::dvec3 c = glm::cross(a, b);
    return ToFloat(glm::normalize(glm::dquat(1.0 + d, c.x, c.y, c.z)));
}

float Angle(const Quaternion& a, const Quaternion& b) {
    glm::dquat p = ToUnit(a), q = ToUnit(b);
    // q and -q are the same rotation; taking the nearer one keeps the angle at 180 or less.
    if (glm::dot(p, q) < 0.0) q = -q;
    glm::dvec4 pv(p.x, p.y, p.z, p.w), qv(q.x, q.y, q.z, q.w);
    // The 4D angle between unit quaternions is half the rotation angle; atan2
    // of the chord lengths gives a quarter of it without acos's loss near 0.
    double quarter = std::atan2(glm::length(pv - qv), glm::length(pv + qv));
    return static_cast<float>(4.0 * quarter * kRadToDeg);
}

Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
    glm::dquat p = ToUnit(a), q = ToUnit(b);
    double d = glm::dot(p, q);
    // Flipping one end makes the blend take the shorter arc.
    if (d < 0.0) {
        q = -q;
        d = -d;
    }
    // Rounding can push d just above 1, where acos returns NaN.
    double theta = std::acos(std::min(d, 1.0));
    double s = std::sin(theta);
    glm::dquat r;
    // d is no longer negative, so a tiny sine means the ends almost coincide; a straight blend
    // then avoids dividing by it.
    if (s < 1e-9) {
        r = p + (q - p) * static_cast<double>(t);
    } else {
        // t outside 0..1 carries on along the arc: from identity to a 30 degree turn, t = 2 gives
        // 60.
        r = p * (std::sin((1.0 - t) * theta) / s) + q * (std::sin(t * theta) / s);
    }
    return ToFloat(glm::normalize(r));
}

Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) { return SlerpUnclamped(a, b, Clamp01(t)); }

Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t) {
    glm::dquat p = ToUnit(a), q = ToUnit(b);
    if (glm::dot(p, q) < 0.0) q = -q;
    // Blends along the chord and normalises, so it follows the same arc as Slerp but not at a
    // constant turning speed.
    return ToFloat(glm::normalize(p + (q - p) * static_cast<double>(Clamp01(t))));
}

Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta) {
    float angle = Angle(from, to);
    // Hand back to itself on arrival so callers looping until equal stop.
    if (angle == 0.0f || maxDegreesDelta >= angle) return to;
    // For rotations 90 degrees apart and a limit of 30, t is 1/3. A negative limit turns away from
    // to.
    return SlerpUnclamped(from, to, maxDegreesDelta / angle);
}

// ---- matrices --------------------------------------------------------------

Matrix4x4 TRS(const Vector3& t, const Quaternion& r, const Vector3& s) {
    Matrix4x4 m = glm::mat4_cast(ToFloat(ToUnit(r)));
    // Scaling the columns of the rotation makes scale act first, then rotation, then translation.
    m[0] *= s.x;
    m[1] *= s.y;
    m[2] *= s.z;
    m[3] = Vector4(t, 1.0f);
    return m;
}

Vector3 MultiplyPoint(const Matrix4x4& m, const Vector3& p) {
    Vector4 v = m * Vector4(p, 1.0f);
    // A w of 0 has no finite point to divide down to, so xyz is returned as it is.
    if (v.w == 0.0f) return Vector3(v);
    return Vector3(v) / v.w;
}

// The upper 3x3 part leaves out translation, but rotation and scale still apply.
Vector3 MultiplyVector(const Matrix4x4& m, const Vector3& v) { return glm::mat3(m) * v; }

// ---- colours ---------------------------------------------------------------

namespace {
uint8_t ToByte(float v) {
    if (!(v > 0.0f)) return 0;  // also NaN
    if (v >= 1.0f) return 255;
    // Rounds to nearest, so 0.5 gives 127.5 and then 128. The tests above keep the result within a
    // byte.
    return static_cast<uint8_t>(std::lround(v * 255.0f));
}
}  // namespace

Color32 Color32::FromColor(const Color& c) { return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}; }

}  // namespace kelm::engine
