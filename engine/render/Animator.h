#pragma once
// Plays an animation state machine; the host keeps only the playback speed and the clock
// it drives.
#include "engine/core/Component.h"

namespace kelm::engine {

class Animator : public Behaviour {
    KELM_COMPONENT(Animator, Behaviour)
public:
    // Multiplies the frame time; 0 freezes playback, negative plays backwards.
    float speed() const { return speed_; }
    // A NaN or infinite speed is logged and ignored.
    void set_speed(float speed);
    // Seconds the current state has played, after the speed is applied.
    float stateTime() const { return stateTime_; }

    void Update() override;
    // Advances by dt seconds of frame time, as Update does.
    void Advance(float dt) { stateTime_ += dt * speed_; }

    bool SetSerializedField(std::string_view name, const SerializedValue& value) override;

private:
    float speed_ = 1.0f;
    float stateTime_ = 0.0f;
};

}  // namespace kelm::engine
