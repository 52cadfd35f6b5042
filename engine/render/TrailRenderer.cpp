/*
 * Records where an object has been as timed points and computes the box its trail fills.
 * LateUpdate drops expired points first and then may append the current position, so points_ stays
 * ordered from oldest to newest. GetPosition exposes that order, and the spacing test relies on it
 * to find the newest point at the back.
 */
#include "engine/render/TrailRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/FieldSetters.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"

namespace kelm::engine {

namespace {
// NaN and negative lengths both mean "none".
float NonNegative(const char* what, const std::string& owner, float v) {
    // The comparison is false for NaN, so one test catches both cases.
    if (v >= 0.0f) return v;
    Log::WarningF("TrailRenderer on '{0}': {1} {2} is invalid, using 0", owner, what, v);
    return 0.0f;
}
}  // namespace

void TrailRenderer::set_time(float seconds) { time_ = NonNegative("time", name(), seconds); }

void TrailRenderer::set_minVertexDistance(float d) {
    minVertexDistance_ = NonNegative("minimum vertex distance", name(), d);
}

Vector3 TrailRenderer::GetPosition(int index) const {
    if (index < 0 || index >= positionCount()) return Vector3Zero();
    return points_[static_cast<size_t>(index)].position;
}

// points_ is not copied: its points trace the source object's path, not the copy's.
void TrailRenderer::CopyFrom(const TrailRenderer& source, const CloneMap&) {
    time_ = source.time_;
    startWidth_ = source.startWidth_;
    endWidth_ = source.endWidth_;
    startColor_ = source.startColor_;
    endColor_ = source.endColor_;
    minVertexDistance_ = source.minVertexDistance_;
    textureMode_ = source.textureMode_;
    emitting_ = source.emitting_;
}

void TrailRenderer::LateUpdate() {
    const World* w = World::CurrentOrNull();
    if (!w || !transform()) return;
    const double now = w->time().time();
    // With time_ 5, a point born at 10 survives at 15 and goes on the first later frame. This runs
    // before the emitting_ test, so a trail that no longer emits still shrinks.
    std::erase_if(points_, [&](const Point& p) { return now - p.born > time_; });
    if (!emitting_) return;
    const Vector3 here = transform()->position();
    // The empty test must come first, as back() needs an element. With a minimum distance of 0, a
    // point is added even while the object stands still.
    if (points_.empty() || glm::distance(points_.back().position, here) >= minVertexDistance_)
        points_.push_back({here, now});
}

std::optional<Bounds> TrailRenderer::DrawnBounds() const {
    if (points_.empty()) return std::nullopt;
    Vector3 lo = points_.front().position, hi = lo;
    for (const auto& p : points_) {
        lo = glm::min(lo, p.position);
        hi = glm::max(hi, p.position);
    }
    // The wider end pads the box on each side; fabs is needed because the width setters accept
    // negative values. Widths 1 and 3 pad by 1.5, so points at x 0 and 4 give a box from -1.5 to
    // 5.5.
    const float half = 0.5f * std::max(std::fabs(startWidth_), std::fabs(endWidth_));
    lo -= Vector3(half);
    hi += Vector3(half);
    return Bounds((lo + hi) * 0.5f, hi - lo);
}

bool TrailRenderer::SetSerializedField(std::string_view name, const SerializedValue& value) {
    // The textureMode names follow the declaration order of LineTextureMode; change both together.
    static const FieldSetters<TrailRenderer> kFields{
        {"time", Setter(&TrailRenderer::set_time)},
        {"startWidth", Setter(&TrailRenderer::set_startWidth)},
        {"endWidth", Setter(&TrailRenderer::set_endWidth)},
        {"startColor", Setter(&TrailRenderer::set_startColor)},
        {"endColor", Setter(&TrailRenderer::set_endColor)},
        {"minVertexDistance", Setter(&TrailRenderer::set_minVertexDistance)},
        {"textureMode",
         EnumSetter(&TrailRenderer::set_textureMode, {"Stretch", "Tile", "DistributePerSegment", "RepeatPerSegment"})},
        {"emitting", Setter(&TrailRenderer::set_emitting)},
    };
    return kFields.Apply(*this, name, value) || Renderer::SetSerializedField(name, value);
}

}  // namespace kelm::engine
