#include "world/WorldExports.h"

#include "engine/lua/LuaEnv.h"
#include "world/AnimationBridgeExports.h"
#include "world/AreaExports.h"
#include "world/BoardExports.h"
#include "world/CameraEffectsExports.h"
#include "world/ObjectManagerExports.h"
#include "world/SceneComponentsExports.h"

namespace kelm::world {

// One call per exported piece of the world map.
void RegisterWorldExports(engine::lua::LuaEnv& env) {
    RegisterObjectManagerExports(env);
    RegisterBoardExports(env);
    RegisterCameraEffectsExports(env);
    RegisterAreaExports(env);
    RegisterAnimationBridgeExports(env);
    RegisterSceneComponentsExports(env);
}

}  // namespace kelm::world
