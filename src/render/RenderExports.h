#pragma once
// The render module's classes that Lua reaches.
namespace kelm::engine::lua {
class LuaEnv;
}

namespace kelm::render {

void RegisterRenderExports(engine::lua::LuaEnv& env);

}  // namespace kelm::render
