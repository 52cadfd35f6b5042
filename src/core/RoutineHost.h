#pragma once
// The component that runs routines for code that is no component itself (downloads, and
// any loader started from Lua). The start-up's game host installs itself here.
#include "engine/core/Component.h"
#include "engine/object/Ref.h"

namespace kelm::core {

class RoutineHost {
public:
    static void Set(engine::Component* host);
    // Null when none was set or it has been destroyed.
    static engine::Component* Current();

private:
    static engine::Ref<engine::Component> host_;
};

}  // namespace kelm::core
