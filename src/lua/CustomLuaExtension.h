#pragma once
// The native Lua modules every new environment gets.
namespace kelm::engine::lua {
class LuaEnv;
}

namespace kelm::lua {

class CustomLuaExtension {
public:
    // "pb", "sqlite", "CJson", in that order; each opens on its first `require`.
    static void RegisterAll(engine::lua::LuaEnv& luaEnv);
};

}  // namespace kelm::lua
