#pragma once
// The scene loaders' Lua exports: the facade SceneMgrWraper.
namespace kelm::engine::lua {
class LuaEnv;
}

namespace kelm::scenes {

void RegisterScenesExports(engine::lua::LuaEnv& env);

}  // namespace kelm::scenes
