/*
 * Removes the whole scene object on Start, not just this component.
 */
#include "boot/OnStartDestroy.h"

#include "engine/core/World.h"

namespace kelm::boot {

void OnStartDestroy::Start() { engine::Destroy(gameObject()); }

}  // namespace kelm::boot
