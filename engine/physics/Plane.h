#pragma once
// An infinite plane: the points p with Dot(normal, p) + distance == 0.
#include "engine/math/Math.h"

namespace kelm::engine {

struct Ray;

class Plane {
public:
    Plane() = default;
    // The normal is normalised; a zero normal stays zero (and no ray ever hits the plane).
    Plane(const Vector3& inNormal, float d);
    // Through inPoint.
    Plane(const Vector3& inNormal, const Vector3& inPoint);

    const Vector3& normal() const { return normal_; }
    float distance() const { return distance_; }
    float GetDistanceToPoint(const Vector3& point) const { return Dot(normal_, point) + distance_; }

    // Distance along the ray to the plane. A ray parallel to the plane (|Dot(normal, direction)|
    // below 8 times the smallest positive float) gives false with enter 0; a plane behind the
    // origin gives false with the negative distance in enter. True only for enter > 0.
    bool Raycast(const Ray& ray, float& enter) const;

private:
    Vector3 normal_{0, 1, 0};
    float distance_ = 0.0f;
};

}  // namespace kelm::engine
