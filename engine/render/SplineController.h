#pragma once
// Moves its object along a spline at a speed and reports the control points it reaches and
// the end of the path.
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/object/Ref.h"
#include "engine/render/Spline.h"

namespace kelm::engine {

class SplineController : public Behaviour {
    KELM_COMPONENT(SplineController, Behaviour)
public:
    using EndReachedHandler = std::function<void()>;
    using PointReachedHandler = std::function<void(int pointIndex)>;
    // Nonzero; each is used once.
    using HandlerId = int;

    // World units per second along the spline.
    float speed = 1.0f;

    // Follows `spline` from the distance `startPosition` (clamped to the path) on the next
    // frames; null stops following.
    void FollowSpline(Spline* spline, float startPosition = 0.0f);
    void Stop();
    bool following() const { return following_ && spline_.Get() != nullptr; }
    Spline* spline() const { return spline_.Get(); }
    float position() const { return position_; }

    HandlerId AddEndReachedHandler(EndReachedHandler handler);
    HandlerId AddControlPointReachedHandler(PointReachedHandler handler);
    // Unknown or already removed ids are ignored.
    void RemoveHandler(HandlerId id);
    size_t handlerCount() const { return handlers_.size(); }

    // Moves by the frame time, as Advance does.
    void Update() override;
    // Moves dt * speed along the spline and puts the object there. Each control point passed
    // (or landed on) going forward is reported in order, then, at the end of the path, the end
    // is reported once and following stops. Handlers may follow another spline; the rest of
    // the old one's reports are then dropped.
    void Advance(float dt);

    bool SetSerializedField(std::string_view name, const SerializedValue& value) override;

private:
    struct Handler {
        HandlerId id;
        EndReachedHandler onEnd;
        PointReachedHandler onPoint;
    };
    bool Registered(HandlerId id) const;

    Ref<Spline> spline_;
    float position_ = 0.0f;
    bool following_ = false;
    unsigned followId_ = 0;  // changes with every FollowSpline and Stop
    std::vector<Handler> handlers_;
    HandlerId nextId_ = 1;
};

}  // namespace kelm::engine
