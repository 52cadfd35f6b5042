#include "world/ObjectManager.h"

namespace kelm::world {

std::shared_ptr<ObjectManager> ObjectManager::Instance = std::make_shared<ObjectManager>();

void ObjectManager::DestroyAll() {}

}  // namespace kelm::world
