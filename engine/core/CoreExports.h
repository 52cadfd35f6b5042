#pragma once
// The object model and the world's time for scripts: Object, GameObject, Component,
// Behaviour, Transform (with the Space enum) and Time.
namespace kelm::engine {

namespace lua {
class LuaEnv;
}

// Transforms hand out vectors and quaternions: scripts need the math exports too.
void RegisterCoreExports(lua::LuaEnv& env);

}  // namespace kelm::engine
