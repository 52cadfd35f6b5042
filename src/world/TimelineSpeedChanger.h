#pragma once
// Sets the speed of its object's timeline player from `speed`, on the frame after it
// changes: 0 pauses the timeline, 1 plays it at its own pace.
#include <string_view>

#include "engine/core/Component.h"
#include "engine/object/Ref.h"
#include "engine/render/TimelinePlayer.h"

namespace kelm::world {

class TimelineSpeedChanger : public engine::Behaviour {
    KELM_COMPONENT(TimelineSpeedChanger, engine::Behaviour)
public:
    float speed = 1.0f;
    // The speed last given to the player.
    float currentSpeed = 1.0f;
    engine::Ref<engine::TimelinePlayer> m_timeLine;

    void Awake() override;
    // A player without a playback graph is skipped with one warning per speed; the speed is
    // given once the graph is there.
    void Update() override;

    bool SetSerializedField(std::string_view name, const engine::SerializedValue& value) override;

private:
    bool warned_ = false;
};

}  // namespace kelm::world
