#include "effects/EffectsExports.h"

#include "engine/lua/LuaEnv.h"

namespace kelm::effects {

void RegisterEffectsExports(engine::lua::LuaEnv& env) { (void)env; }

}  // namespace kelm::effects
