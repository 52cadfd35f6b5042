#pragma once
// Lua exports of the object registry: ObjectManager and ObjData.
namespace kelm::engine::lua {
class LuaEnv;
}

namespace kelm::world {

void RegisterObjectManagerExports(engine::lua::LuaEnv& env);

}  // namespace kelm::world
