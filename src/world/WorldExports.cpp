#include "world/WorldExports.h"

#include "engine/lua/LuaEnv.h"
#include "world/BoardExports.h"
#include "world/CameraEffectsExports.h"
#include "world/ObjectManagerExports.h"

namespace kelm::world {

// One call per exported piece of the world map.
void RegisterWorldExports(engine::lua::LuaEnv& env) {
    RegisterObjectManagerExports(env);
    RegisterBoardExports(env);
    RegisterCameraEffectsExports(env);
}

}  // namespace kelm::world
