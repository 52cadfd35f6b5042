#include "engine/physics/Plane.h"

#include <cmath>
#include <limits>

#include "engine/physics/Physics.h"

namespace kelm::engine {

Plane::Plane(const Vector3& inNormal, float d) : normal_(Normalize(inNormal)), distance_(d) {}

Plane::Plane(const Vector3& inNormal, const Vector3& inPoint)
    : normal_(Normalize(inNormal)), distance_(-Dot(normal_, inPoint)) {}

bool Plane::Raycast(const Ray& ray, float& enter) const {
    const float along = Dot(ray.direction, normal_);
    const float toPlane = -Dot(ray.origin, normal_) - distance_;
    // Only a direction truly in the plane counts as parallel: a grazing ray still hits, far away.
    if (std::fabs(along) < 8.0f * std::numeric_limits<float>::denorm_min()) {
        enter = 0.0f;
        return false;
    }
    enter = toPlane / along;
    return enter > 0.0f;
}

}  // namespace kelm::engine
