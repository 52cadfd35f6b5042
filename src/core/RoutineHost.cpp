#include "core/RoutineHost.h"

namespace kelm::core {

engine::Ref<engine::Component> RoutineHost::host_;

void RoutineHost::Set(engine::Component* host) { host_ = engine::Ref<engine::Component>(host); }

engine::Component* RoutineHost::Current() {
    // A host being destroyed takes no new routines.
    engine::Component* host = host_.Get();
    return host && !host->destroying() ? host : nullptr;
}

}  // namespace kelm::core
