/*
 * Runs an effect's clock: Start may set it playing, Update feeds it the frame time, and Simulate
 * advances, wraps or ends it.
 */
#include "engine/render/ParticleSystem.h"

#include <cmath>

#include "engine/assets/FieldSetters.h"
#include "engine/core/World.h"

namespace kelm::engine {

void ParticleSystem::Play() { playing_ = true; }

void ParticleSystem::Stop() {
    playing_ = false;
    time_ = 0.0f;
}

void ParticleSystem::Start() {
    if (main_.playOnAwake) Play();
}

void ParticleSystem::Update() {
    // With no current world there is no frame time, and the clock stays put.
    if (const World* w = World::CurrentOrNull()) Simulate(w->time().deltaTime());
}

void ParticleSystem::Simulate(float dt) {
    const float step = dt * main_.simulationSpeed;
    // Written as a negated comparison so that NaN is refused along with zero and negative steps.
    if (!playing_ || !(step > 0.0f) || !std::isfinite(step)) return;
    time_ += step;
    // A duration that is zero, negative or NaN never ends the cycle; the time just grows.
    if (!(main_.duration > 0.0f) || time_ < main_.duration) return;
    if (main_.loop) {
        // Keeps the overshoot: with duration 5, a time of 5.5 becomes 0.5, and a long step to 16
        // becomes 1.
        time_ = std::fmod(time_, main_.duration);
    } else {
        time_ = main_.duration;
        playing_ = false;
    }
}

bool ParticleSystem::SetSerializedField(std::string_view name, const SerializedValue& value) {
    static const FieldSetters<ParticleSystem> kFields{
        {"simulationSpeed", Into<ParticleSystem>([](ParticleSystem& p) -> float& { return p.main_.simulationSpeed; })},
        {"duration", Into<ParticleSystem>([](ParticleSystem& p) -> float& { return p.main_.duration; })},
        {"loop", Into<ParticleSystem>([](ParticleSystem& p) -> bool& { return p.main_.loop; })},
        {"playOnAwake", Into<ParticleSystem>([](ParticleSystem& p) -> bool& { return p.main_.playOnAwake; })},
    };
    return kFields.Apply(*this, name, value) || Component::SetSerializedField(name, value);
}

}  // namespace kelm::engine
