#pragma once
// The render module's Lua exports.
namespace kelm::engine::lua {
class LuaEnv;
}

namespace kelm::render {

void RegisterRenderExports(engine::lua::LuaEnv& env);

}  // namespace kelm::render
