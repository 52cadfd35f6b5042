#include "core/EntranceDefine.h"

namespace kelm::core {

bool EntranceDefine::ReadInnerOnly = false;

}  // namespace kelm::core
