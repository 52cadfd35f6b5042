#pragma once
// The game host on the boot object: starts the Lua environment and its "Init" module when
// created, then steps Lua every frame. Keeps the boot object across scene loads.
#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/object/Ref.h"

namespace kelm::boot {

class GameHost : public engine::Behaviour {
    KELM_COMPONENT(GameHost, engine::Behaviour)

public:
    // The host created last; null once it is destroyed.
    static engine::Ref<GameHost> Instance;
    // Screen position of the last press of the primary pointer button; (0, 0) before one.
    // The slot lives in core (PointerPress), where the click query reads it.
    static engine::Vector2& mousePosition;

protected:
    void Awake() override;
    void Update() override;
};

}  // namespace kelm::boot
