/*
 * Hands `speed` to the timeline player only when it differs from `currentSpeed`, so a frame
 * without a change ends after one comparison.
 */
#include "world/TimelineSpeedChanger.h"

#include "engine/assets/FieldSetters.h"
#include "engine/log/Log.h"

namespace kelm::world {

void TimelineSpeedChanger::Awake() {
    m_timeLine = engine::Ref<engine::TimelinePlayer>(GetComponent<engine::TimelinePlayer>());
    currentSpeed = speed;
}

void TimelineSpeedChanger::Update() {
    engine::TimelinePlayer* player = m_timeLine.Get();
    if (!player || speed == currentSpeed) return;
    // `currentSpeed` stays as it was on this path, so the comparison above differs again next
    // frame and the speed is retried.
    if (!player->graphValid()) {
        if (!warned_)
            engine::Log::WarningF("TimelineSpeedChanger on {0}: the timeline is not playing; speed {1} waits for it",
                                  name(), speed);
        warned_ = true;
        return;
    }
    player->SetRootSpeed(speed);
    currentSpeed = speed;
    // Cleared only once a speed gets through, which lets a later wait warn again.
    warned_ = false;
}

bool TimelineSpeedChanger::SetSerializedField(std::string_view name, const engine::SerializedValue& value) {
    using Self = TimelineSpeedChanger;
    static const engine::FieldSetters<Self> kFields{
        {"speed", engine::Into<Self>([](Self& c) -> float& { return c.speed; })},
    };
    return kFields.Apply(*this, name, value) || Behaviour::SetSerializedField(name, value);
}

}  // namespace kelm::world
