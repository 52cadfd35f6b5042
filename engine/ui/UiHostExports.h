#pragma once
// The UI package's objects as scripts see them.
namespace kelm::engine::lua {

class LuaEnv;
void RegisterUiHostExports(LuaEnv& env);

}  // namespace kelm::engine::lua
