#pragma once
// The asset kinds scripts receive from the loaders.
namespace kelm::engine::lua {

class LuaEnv;
void RegisterAssetsExports(LuaEnv& env);

}  // namespace kelm::engine::lua
