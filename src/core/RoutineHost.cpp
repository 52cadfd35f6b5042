#include "core/RoutineHost.h"

namespace kelm::core {

engine::Ref<engine::Component> RoutineHost::host_;

void RoutineHost::Set(engine::Component* host) { host_ = engine::Ref<engine::Component>(host); }

engine::Component* RoutineHost::Current() { return host_.Get(); }

}  // namespace kelm::core
