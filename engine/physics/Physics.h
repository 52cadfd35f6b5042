#pragma once
// Ray queries against the colliders of the current world.
#include <limits>
#include <vector>

#include "engine/core/Layers.h"
#include "engine/math/Math.h"
#include "engine/physics/Collider.h"  // so hit.collider is usable from this header alone

namespace kelm::engine {

class Transform;

struct Ray {
    Ray() = default;
    // The direction is normalised; a zero direction stays zero.
    Ray(const Vector3& o, const Vector3& d) : origin(o), direction(Normalize(d)) {}
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }

    Vector3 origin{0, 0, 0};
    Vector3 direction{0, 0, 1};
};

struct RaycastHit {
    Vector3 point{0, 0, 0};
    Vector3 normal{0, 0, 0};
    float distance = 0.0f;
    Collider* collider = nullptr;
    // Transform of the collider's object; null without a collider.
    Transform* transform() const;
};

class Physics {
public:
    static constexpr int AllLayers = ~0;
    static constexpr int IgnoreRaycastLayer = 1 << Layers::IgnoreRaycast;
    static constexpr int DefaultRaycastLayers = ~IgnoreRaycastLayer;

    // Nearest hit within maxDistance on the masked layers. A zero direction, a NaN input or a
    // negative maxDistance gives false with a warning. Colliders that contain the origin are
    // not hit. `hit` may be null; it is left alone on a miss.
    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit* hit = nullptr,
                        float maxDistance = std::numeric_limits<float>::infinity(),
                        int layerMask = DefaultRaycastLayers);
    static bool Raycast(const Ray& ray, RaycastHit* hit = nullptr,
                        float maxDistance = std::numeric_limits<float>::infinity(),
                        int layerMask = DefaultRaycastLayers);
    // Every hit, nearest first (one per collider).
    static std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction,
                                              float maxDistance = std::numeric_limits<float>::infinity(),
                                              int layerMask = DefaultRaycastLayers);
    static std::vector<RaycastHit> RaycastAll(const Ray& ray,
                                              float maxDistance = std::numeric_limits<float>::infinity(),
                                              int layerMask = DefaultRaycastLayers);
};

}  // namespace kelm::engine
