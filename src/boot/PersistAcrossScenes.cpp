/*
 * Keeps its scene object alive across scene loads from Awake on.
 */
#include "boot/PersistAcrossScenes.h"

#include "engine/core/World.h"

namespace kelm::boot {

void PersistAcrossScenes::Awake() { engine::DontDestroyOnLoad(gameObject()); }

}  // namespace kelm::boot
