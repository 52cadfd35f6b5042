#pragma once
// The utility library, the scene-object utilities, the entry file readers and build facts.
namespace kelm::engine::lua {
class LuaEnv;
}

namespace kelm::core {

void RegisterCoreExports(engine::lua::LuaEnv& env);

}  // namespace kelm::core
