#pragma once
// Loaded bundles as scripts see them.
namespace kelm::engine::lua {

class LuaEnv;
void RegisterContentExports(LuaEnv& env);

}  // namespace kelm::engine::lua
