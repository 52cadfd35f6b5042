/*
 * Moves the state clock on by the current world's frame time once per Update, and restores the
 * speed from serialized data through the same checked setter that code calls.
 */
#include "engine/render/Animator.h"

#include <cmath>

#include "engine/assets/FieldSetters.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"

namespace kelm::engine {

void Animator::set_speed(float speed) {
    if (!std::isfinite(speed)) {
        Log::WarningF("Animator on '{0}': speed {1} is not finite; kept {2}", name(), speed, speed_);
        return;
    }
    speed_ = speed;
}

void Animator::Update() {
    // With no current world there is no frame time, so the clock stands still.
    if (const World* w = World::CurrentOrNull()) Advance(w->time().deltaTime());
}

bool Animator::SetSerializedField(std::string_view name, const SerializedValue& value) {
    static const FieldSetters<Animator> kFields{{"speed", Setter(&Animator::set_speed)}};
    return kFields.Apply(*this, name, value) || Behaviour::SetSerializedField(name, value);
}

}  // namespace kelm::engine
