#pragma once
// The coin and gold-ore members of the board facade "ChessboardPlayWarper".
namespace kelm::engine::lua {
class LuaEnv;
}

namespace kelm::effects {

void RegisterEffectsExports(engine::lua::LuaEnv& env);

}  // namespace kelm::effects
