#pragma once
// A path through control points, local to its object, joined by straight segments (the
// host stands in for curved splines with their polyline). Positions along it are distances
// from the first point.
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace kelm::engine {

class Spline : public Behaviour {
    KELM_COMPONENT(Spline, Behaviour)
public:
    const std::vector<Vector3>& points() const { return points_; }
    void set_points(std::vector<Vector3> points) { points_ = std::move(points); }
    int pointCount() const { return static_cast<int>(points_.size()); }

    // Length of the path; 0 with fewer than two points.
    float Length() const;
    // Distance of control point i from the first; 0 outside the points.
    float PointDistance(int index) const;
    // World position at a distance along the path, clamped to its ends; the object's
    // position when it has no points.
    Vector3 EvaluatePosition(float distance) const;

    bool SetSerializedField(std::string_view name, const SerializedValue& value) override;

private:
    std::vector<Vector3> points_;
};

}  // namespace kelm::engine
