#pragma once
// Screen capture for the game's scripts: a copy of the rendered screen in a new texture,
// handed to a Lua function at the end of the frame. The start-up attaches it to the scene
// object "capture_screen_firstscene_go".
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/lua/LuaRef.h"

namespace kelm::platform {

class CaptureScreen : public engine::Behaviour {
    KELM_COMPONENT(CaptureScreen, engine::Behaviour)
public:
    // At the end of this frame, calls `call` with a width by height RGB24 texture without
    // mip levels, read from the screen's bottom-left corner; the texture is Lua's from then
    // on and freed when Lua lets it go. A size of 0 or less, or one larger than the screen,
    // is refused with an error log and no call.
    void Capture(int32_t width, int32_t height, engine::lua::LuaRef call);

private:
    engine::Routine CaptureRoutine(int32_t width, int32_t height, engine::lua::LuaRef call);
};

}  // namespace kelm::platform
