#pragma once
// Lua exports of the board: the camera follow, the board input and the board facade.
namespace kelm::engine::lua {
class LuaEnv;
}

namespace kelm::world {

void RegisterBoardExports(engine::lua::LuaEnv& env);

}  // namespace kelm::world
