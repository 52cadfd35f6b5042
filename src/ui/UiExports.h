#pragma once
// The UI utilities.
namespace kelm::engine::lua {
class LuaEnv;
}

namespace kelm::ui {

void RegisterUiExports(engine::lua::LuaEnv& env);

}  // namespace kelm::ui
