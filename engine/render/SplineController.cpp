/*
 * Advances a distance along a spline each frame, places the object there, then calls handlers for
 * what was reached. The state is settled before the first handler runs, because a handler may
 * start another run, stop this one or destroy the component. followId_ marks the run, so Advance
 * can tell when its remaining reports are outdated.
 */
#include "engine/render/SplineController.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/FieldSetters.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace kelm::engine {

void SplineController::FollowSpline(Spline* spline, float startPosition) {
    ++followId_;
    spline_ = Ref<Spline>(spline);
    following_ = spline_.Get() != nullptr;
    const float length = spline ? spline->Length() : 0.0f;
    position_ = std::isfinite(startPosition) ? std::clamp(startPosition, 0.0f, length) : 0.0f;
}

void SplineController::Stop() {
    ++followId_;
    following_ = false;
}

SplineController::HandlerId SplineController::AddEndReachedHandler(EndReachedHandler handler) {
    if (!handler) return 0;
    // Both kinds share one list and one id sequence; the empty callback tells Advance which kind
    // an entry is. Ids start at 1, leaving 0 to mean that an empty handler was refused.
    handlers_.push_back({nextId_, std::move(handler), nullptr});
    return nextId_++;
}

SplineController::HandlerId SplineController::AddControlPointReachedHandler(PointReachedHandler handler) {
    if (!handler) return 0;
    handlers_.push_back({nextId_, nullptr, std::move(handler)});
    return nextId_++;
}

void SplineController::RemoveHandler(HandlerId id) {
    handlers_.erase(std::remove_if(handlers_.begin(), handlers_.end(), [id](const Handler& h) { return h.id == id; }),
                    handlers_.end());
}

bool SplineController::Registered(HandlerId id) const {
    return std::any_of(handlers_.begin(), handlers_.end(), [id](const Handler& h) { return h.id == id; });
}

void SplineController::Update() {
    if (const World* w = World::CurrentOrNull()) Advance(w->time().deltaTime());
}

void SplineController::Advance(float dt) {
    Spline* spline = spline_.Get();
    if (!following_ || !spline) return;
    const unsigned run = followId_;
    const float length = spline->Length();
    const float from = position_;
    const float step = std::isfinite(dt * speed) ? dt * speed : 0.0f;
    position_ = std::clamp(from + step, 0.0f, length);
    transform()->set_position(spline->EvaluatePosition(position_));
    const bool atEnd = position_ >= length;
    // Cleared before the reports, so a FollowSpline call from a handler is not undone afterwards.
    if (atEnd) following_ = false;

    Ref<SplineController> self(this);
    // IsAlive comes first: once a handler has destroyed the component, followId_ must not be read.
    auto still = [&] { return self.IsAlive() && followId_ == run; };
    for (int i = 1; i < spline->pointCount() && position_ > from; ++i) {
        const float at = spline->PointDistance(i);
        // With a point at 3, a move from 2 to 3 reports it and the next move, starting at 3, skips
        // it. The last point's distance is the same sum as Length, so landing on the end matches
        // it exactly.
        if (at <= from || at > position_) continue;
        const std::vector<Handler> handlers = handlers_;  // a handler may change the list
        for (const Handler& h : handlers) {
            // Registered looks at the live list, so a handler removed by an earlier one is not
            // called from the copy.
            if (!h.onPoint || !Registered(h.id)) continue;
            h.onPoint(i);
            if (!still()) return;
        }
    }
    if (!atEnd) return;
    const std::vector<Handler> handlers = handlers_;
    for (const Handler& h : handlers) {
        if (!h.onEnd || !Registered(h.id)) continue;
        h.onEnd();
        if (!still()) return;
    }
}

bool SplineController::SetSerializedField(std::string_view name, const SerializedValue& value) {
    static const FieldSetters<SplineController> kFields{
        {"speed", Into<SplineController>([](SplineController& c) -> float& { return c.speed; })},
    };
    return kFields.Apply(*this, name, value) || Behaviour::SetSerializedField(name, value);
}

}  // namespace kelm::engine
