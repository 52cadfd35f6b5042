#include "world/WorldExports.h"

#include "engine/lua/LuaEnv.h"
#include "world/BoardExports.h"

namespace kelm::world {

// One call per exported piece of the world map.
void RegisterWorldExports(engine::lua::LuaEnv& env) { RegisterBoardExports(env); }

}  // namespace kelm::world
