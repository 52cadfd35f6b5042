#include "boot/CoreMain.h"

#include "engine/World.h"

namespace kelm::boot {

std::optional<std::string> CoreMain::SaveAccount;
bool CoreMain::NeedRestart = false;
std::string CoreMain::AutoChooseServer;
float CoreMain::_MainTime = 0.0f;

float CoreMain::MainTime() {
    const engine::World* world = engine::World::CurrentOrNull();
    _MainTime = world ? static_cast<float>(world->time().realtimeSinceStartup()) : 0.0f;
    return _MainTime;
}

}  // namespace kelm::boot
