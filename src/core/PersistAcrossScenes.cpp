/*
 * Marks its object from Awake, so nothing else has to call DontDestroyOnLoad.
 */
#include "core/PersistAcrossScenes.h"

#include "engine/core/World.h"

namespace kelm::core {

void PersistAcrossScenes::Awake() { engine::DontDestroyOnLoad(gameObject()); }

}  // namespace kelm::core
