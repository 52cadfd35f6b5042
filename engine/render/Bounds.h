#pragma once
// An axis-aligned box in world space, as renderers report what they cover.
#include <glm/common.hpp>

#include "engine/math/Math.h"

namespace kelm::engine {

struct Bounds {
    Vector3 center{0, 0, 0};
    Vector3 extents{0, 0, 0};  // half the size, never negative

    Bounds() = default;
    Bounds(const Vector3& c, const Vector3& size) : center(c), extents(glm::abs(size) * 0.5f) {}

    Vector3 size() const { return extents * 2.0f; }
    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }

    bool Contains(const Vector3& p) const {
        const Vector3 d = glm::abs(p - center);
        return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
    }
    // The box around `local` after the matrix moves it, so a rotated box stays covered.
    static Bounds Transformed(const Matrix4x4& m, const Bounds& local) {
        const Vector3 c = MultiplyPoint(m, local.center);
        Vector3 e(0.0f);
        for (int axis = 0; axis < 3; ++axis)
            e += glm::abs(MultiplyVector(m, Vector3(axis == 0, axis == 1, axis == 2))) * local.extents[axis];
        Bounds b;
        b.center = c;
        b.extents = e;
        return b;
    }
};

}  // namespace kelm::engine
