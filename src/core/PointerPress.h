#pragma once
// Where the primary pointer button was last pressed, in screen pixels; (0, 0) before a
// press. The game host records it each frame and scripts may set it; queries that aim
// "where the player clicked" read it (Util.GetClickObject).
#include "engine/math/Math.h"

namespace kelm::core {

class PointerPress {
public:
    static engine::Vector2 position;
};

}  // namespace kelm::core
