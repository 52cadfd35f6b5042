#include "engine/physics/Collider.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/assets/FieldSetters.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "engine/physics/Physics.h"

namespace kelm::engine {

void BoxCollider::set_size(const Vector3& s) { size_ = glm::abs(s); }

bool BoxCollider::IntersectRay(const Ray& ray, float maxDistance, float& distance, Vector3& normal) const {
    const Transform* t = transform();
    if (!t) return false;
    const Quaternion rot = t->rotation();
    const Vector3 scale = glm::abs(t->lossyScale());
    const Vector3 half = size_ * scale * 0.5f;
    const Vector3 c = t->TransformPoint(center_);
    // Work in the box's own frame, unscaled so distances stay world distances.
    const Quaternion inv = Inverse(rot);
    const Vector3 o = inv * (ray.origin - c);
    const Vector3 d = inv * ray.direction;

    float tNear = -std::numeric_limits<float>::infinity();
    float tFar = std::numeric_limits<float>::infinity();
    int axis = -1;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(d[i]) < 1e-12f) {
            // Parallel to this slab: inside it or a miss.
            if (o[i] < -half[i] || o[i] > half[i]) return false;
            continue;
        }
        float t1 = (-half[i] - o[i]) / d[i];
        float t2 = (half[i] - o[i]) / d[i];
        if (t1 > t2) std::swap(t1, t2);
        if (t1 > tNear) {
            tNear = t1;
            axis = i;
        }
        tFar = std::min(tFar, t2);
        if (tNear > tFar) return false;
    }
    // tNear < 0 means the origin is inside (or the box is behind).
    if (axis < 0 || tNear < 0.0f || tNear > maxDistance) return false;
    Vector3 n(0.0f);
    n[axis] = d[axis] > 0.0f ? -1.0f : 1.0f;
    distance = tNear;
    normal = rot * n;
    return true;
}

bool BoxCollider::SetSerializedField(std::string_view name, const SerializedValue& value) {
    static const FieldSetters<BoxCollider> kFields{
        {"center", Setter(&BoxCollider::set_center)},
        {"size", Setter(&BoxCollider::set_size)},
    };
    return kFields.Apply(*this, name, value) || Collider::SetSerializedField(name, value);
}

void SphereCollider::set_radius(float r) {
    if (!(r >= 0.0f)) {
        Log::WarningF("SphereCollider on '{0}': radius {1} is invalid, using 0", name(), r);
        r = 0.0f;
    }
    radius_ = r;
}

Vector3 SphereCollider::worldCenter() const { return transform() ? transform()->TransformPoint(center_) : center_; }

float SphereCollider::worldRadius() const {
    if (!transform()) return radius_;
    const Vector3 s = glm::abs(transform()->lossyScale());
    return radius_ * std::max({s.x, s.y, s.z});
}

bool SphereCollider::IntersectRay(const Ray& ray, float maxDistance, float& distance, Vector3& normal) const {
    const Vector3 c = worldCenter();
    const float r = worldRadius();
    const Vector3 m = ray.origin - c;
    const float cc = Dot(m, m) - r * r;
    if (cc <= 0.0f) return false;  // origin inside or on the surface
    const float b = Dot(m, ray.direction);
    if (b > 0.0f) return false;  // pointing away
    const float disc = b * b - cc;
    if (disc < 0.0f) return false;
    const float t = -b - std::sqrt(disc);
    if (t < 0.0f || t > maxDistance) return false;
    distance = t;
    normal = Normalize(ray.GetPoint(t) - c);
    return true;
}

bool SphereCollider::SetSerializedField(std::string_view name, const SerializedValue& value) {
    static const FieldSetters<SphereCollider> kFields{
        {"center", Setter(&SphereCollider::set_center)},
        {"radius", Setter(&SphereCollider::set_radius)},
    };
    return kFields.Apply(*this, name, value) || Collider::SetSerializedField(name, value);
}

}  // namespace kelm::engine
