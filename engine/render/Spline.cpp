/*
 * Measures and samples a polyline by walking its segments from the first point. No lengths are
 * cached, so new points take effect at once and each query walks them again. Sampling works in
 * local space and applies the transform last.
 */
#include "engine/render/Spline.h"

#include <algorithm>

#include "engine/assets/FieldSetters.h"
#include "engine/core/Transform.h"

namespace kelm::engine {

float Spline::Length() const { return PointDistance(pointCount() - 1); }

float Spline::PointDistance(int index) const {
    // Index 0 and a bad index share the answer 0, which also lets Length pass -1 for an empty
    // path.
    if (index <= 0 || index >= pointCount()) return 0.0f;
    float d = 0.0f;
    for (int i = 1; i <= index; ++i)
        d += glm::length(points_[static_cast<size_t>(i)] - points_[static_cast<size_t>(i) - 1]);
    return d;
}

Vector3 Spline::EvaluatePosition(float distance) const {
    if (points_.empty()) return transform()->position();
    Vector3 local = points_.front();
    float walked = 0.0f;
    // With points at distances 0, 3 and 7, distance 5 passes the first segment (walked 3) and
    // lands (5 - 3) / 4 = 0.5 along the second. A negative distance skips the loop and stays on
    // the first point; one past the end leaves local on the last.
    for (size_t i = 1; i < points_.size() && distance > walked; ++i) {
        const Vector3 a = points_[i - 1], b = points_[i];
        const float segment = glm::length(b - a);
        if (distance <= walked + segment && segment > 0.0f) {
            local = a + (b - a) * ((distance - walked) / segment);
            break;
        }
        walked += segment;
        local = b;
    }
    return transform()->TransformPoint(local);
}

bool Spline::SetSerializedField(std::string_view name, const SerializedValue& value) {
    static const FieldSetters<Spline> kFields{{"points", [](Spline& s, const SerializedValue& v) {
                                                   auto items = v.AsArray();
                                                   if (!items) return;
                                                   // Gathered aside and stored only once the whole list
                                                   // has converted, so a refused list leaves the old
                                                   // path.
                                                   std::vector<Vector3> points;
                                                   for (const auto& item : *items) {
                                                       auto p = item.AsVector3();
                                                       if (!p) return;  // one bad point refuses the list
                                                       points.push_back(*p);
                                                   }
                                                   s.set_points(std::move(points));
                                               }}};
    return kFields.Apply(*this, name, value) || Behaviour::SetSerializedField(name, value);
}

}  // namespace kelm::engine
