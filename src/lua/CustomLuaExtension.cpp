#include "lua/CustomLuaExtension.h"

#include "engine/lua/LuaEnv.h"
#include "engine/lua/LuaModules.h"

extern "C" int luaopen_cjson(lua_State* L);

namespace kelm::lua {

void CustomLuaExtension::RegisterAll(engine::lua::LuaEnv& luaEnv) {
    luaEnv.AddBuiltin("pb", luaopen_pb);
    luaEnv.AddBuiltin("sqlite", luaopen_sqlite);
    luaEnv.AddBuiltin("CJson", luaopen_cjson);
}

}  // namespace kelm::lua
