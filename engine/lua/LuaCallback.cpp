#include "engine/lua/LuaCallback.h"

namespace kelm::engine::lua::detail {

namespace {
const char kClosuresKey = 0;
}  // namespace

void WarnCallbackAfterDispose(bool& warned) {
    if (warned) return;
    warned = true;
    Log::Warning("a Lua callback was called after its Lua environment was disposed; it does nothing");
}

void PushCallbackClosures(lua_State* L) {
    if (lua_rawgetp(L, LUA_REGISTRYINDEX, &kClosuresKey) == LUA_TTABLE) return;
    lua_pop(L, 1);
    lua_newtable(L);
    lua_createtable(L, 0, 1);
    lua_pushliteral(L, "v");
    lua_setfield(L, -2, "__mode");
    lua_setmetatable(L, -2);
    lua_pushvalue(L, -1);
    lua_rawsetp(L, LUA_REGISTRYINDEX, &kClosuresKey);
}

}  // namespace kelm::engine::lua::detail
