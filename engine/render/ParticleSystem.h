#pragma once
// A particle effect's playback: the host simulates no particles, only the effect's clock,
// which runs at the main module's simulation speed.
#include "engine/core/Component.h"

namespace kelm::engine {

class ParticleSystem : public Component {
    KELM_COMPONENT(ParticleSystem, Component)
public:
    struct MainModule {
        // Multiplies the frame time; 0 freezes the effect. Non-positive or NaN values freeze it too.
        float simulationSpeed = 1.0f;
        // Seconds of one cycle.
        float duration = 5.0f;
        bool loop = true;
        bool playOnAwake = true;
    };

    MainModule& main() { return main_; }
    const MainModule& main() const { return main_; }

    void Play();
    // Stops and rewinds.
    void Stop();
    bool isPlaying() const { return playing_; }
    // Seconds into the current cycle.
    float time() const { return time_; }

    void Start() override;
    void Update() override;
    // Advances the clock by dt seconds of frame time, as Update does.
    void Simulate(float dt);

    bool SetSerializedField(std::string_view name, const SerializedValue& value) override;

private:
    MainModule main_;
    bool playing_ = false;
    float time_ = 0.0f;
};

}  // namespace kelm::engine
