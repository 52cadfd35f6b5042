#pragma once
// Shapes for ray tests. Only enabled colliders on objects active in the hierarchy take part.
#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace kelm::engine {

struct Ray;

class Collider : public Behaviour {
    KELM_COMPONENT(Collider, Behaviour)
public:
    // Distance along the (normalised) ray direction to the first surface crossing, with the
    // outward surface normal there. False when the ray misses, the hit lies beyond
    // maxDistance, or the origin is inside the shape (a ray leaving a shape does not hit it).
    virtual bool IntersectRay(const Ray& ray, float maxDistance, float& distance, Vector3& normal) const = 0;
};

// Box in local space, oriented by the transform's rotation and scaled by its lossyScale.
class BoxCollider : public Collider {
    KELM_COMPONENT(BoxCollider, Collider)
public:
    Vector3 center() const { return center_; }
    void set_center(const Vector3& c) { center_ = c; }
    Vector3 size() const { return size_; }
    // Negative components are read as their magnitude.
    void set_size(const Vector3& s);

    bool IntersectRay(const Ray& ray, float maxDistance, float& distance, Vector3& normal) const override;
    bool SetSerializedField(std::string_view name, const SerializedValue& value) override;

private:
    Vector3 center_{0, 0, 0};
    Vector3 size_{1, 1, 1};
};

// Sphere in local space; the radius scales by the largest lossyScale component.
class SphereCollider : public Collider {
    KELM_COMPONENT(SphereCollider, Collider)
public:
    Vector3 center() const { return center_; }
    void set_center(const Vector3& c) { center_ = c; }
    float radius() const { return radius_; }
    // A negative radius is logged and read as 0.
    void set_radius(float r);

    Vector3 worldCenter() const;
    float worldRadius() const;

    bool IntersectRay(const Ray& ray, float maxDistance, float& distance, Vector3& normal) const override;
    bool SetSerializedField(std::string_view name, const SerializedValue& value) override;

private:
    Vector3 center_{0, 0, 0};
    float radius_ = 0.5f;
};

}  // namespace kelm::engine
