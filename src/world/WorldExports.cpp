#include "world/WorldExports.h"

#include "engine/lua/LuaEnv.h"
#include "world/BoardExports.h"
#include "world/CameraEffectsExports.h"

namespace kelm::world {

// One call per exported piece of the world map.
void RegisterWorldExports(engine::lua::LuaEnv& env) {
    RegisterBoardExports(env);
    RegisterCameraEffectsExports(env);
}

}  // namespace kelm::world
