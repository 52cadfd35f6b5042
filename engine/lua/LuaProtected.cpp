#include "engine/lua/LuaProtected.h"

#include <algorithm>
#include <string>

namespace kelm::engine::lua::detail {

namespace {

// The C function of every step. Nothing with a destructor lives in its frame, and no C++
// exception leaves it: the step's is kept for RunProtected to throw again.
int RunStep(lua_State* L) {
    auto* frame = static_cast<StepFrame*>(lua_touserdata(L, 1));
    lua_remove(L, 1);
    try {
        frame->run(frame->step, L);
    } catch (...) {
        frame->error = std::current_exception();
        return 0;
    }
    return lua_gettop(L);
}

}  // namespace

int RunProtected(lua_State* L, StepFrame& frame, int args, int results) {
    if (!lua_checkstack(L, 2 + std::max(results, 0))) throw LuaException("Lua stack overflow");
    const int base = lua_gettop(L) - args;
    lua_pushcfunction(L, &RunStep);
    lua_pushlightuserdata(L, &frame);
    lua_rotate(L, base + 1, 2);
    const int status = lua_pcall(L, 1 + args, results, 0);
    if (frame.error) {
        lua_settop(L, base);
        std::rethrow_exception(frame.error);
    }
    if (status != LUA_OK) {
        size_t n = 0;
        const char* msg = lua_type(L, -1) == LUA_TSTRING ? lua_tolstring(L, -1, &n) : nullptr;
        std::string message =
            msg ? std::string(msg, n) : std::string("(error object is a ") + luaL_typename(L, -1) + " value)";
        lua_settop(L, base);
        throw RaisedError(std::move(message));
    }
    return lua_gettop(L) - base;
}

}  // namespace kelm::engine::lua::detail
