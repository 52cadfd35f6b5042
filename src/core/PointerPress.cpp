/*
 * Holds the one shared press position, which starts at (0, 0).
 */
#include "core/PointerPress.h"

namespace kelm::core {

engine::Vector2 PointerPress::position{0.0f, 0.0f};

}  // namespace kelm::core
