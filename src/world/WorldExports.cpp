#include "world/WorldExports.h"

#include "engine/lua/LuaEnv.h"

namespace kelm::world {

// One call per exported piece of the world map.
void RegisterWorldExports(engine::lua::LuaEnv& env) { (void)env; }

}  // namespace kelm::world
