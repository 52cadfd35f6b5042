#pragma once
// The engine log for scripts: Debug.Log, Debug.LogWarning and Debug.LogError.
namespace kelm::engine::lua {

class LuaEnv;

void RegisterLogExports(LuaEnv& env);

}  // namespace kelm::engine::lua
