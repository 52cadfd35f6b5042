/*
 * Defines the process-wide flag ReadInnerOnly, which starts out false.
 */
#include "boot/EntranceDefine.h"

namespace kelm::boot {

bool EntranceDefine::ReadInnerOnly = false;

}  // namespace kelm::boot
