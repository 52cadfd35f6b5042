#include "engine/lua/LuaStack.h"

#include <cstdio>

namespace kelm::engine::lua {

namespace detail {

namespace {

std::string NumberText(lua_Number d) {
    char buf[64];
    std::snprintf(buf, sizeof buf, LUA_NUMBER_FMT, d);
    return buf;
}

}  // namespace

// ---- messages ------------------------------------------------------------------

std::string TypeNameAt(lua_State* L, int idx) {
    if (lua_type(L, idx) == LUA_TNONE) return "no value";
    if (const Box* box = ToBox(L, idx)) {
        if (box->cls->hostObject && !box->object.Get()) return "destroyed " + box->cls->name;
        return box->cls->name;
    }
    return luaL_typename(L, idx);
}

void NotInteger(lua_State* L, int idx, const char* typeName) {
    const lua_Number d = lua_tonumber(L, idx);
    if (std::isfinite(d) && std::floor(d) == d)
        throw TypeMismatch("number " + NumberText(d) + " is out of range for " + typeName);
    throw TypeMismatch("number has no integer representation");
}

}  // namespace detail

void CheckStack(lua_State* L, int slots) {
    if (!lua_checkstack(L, slots)) throw LuaException("Lua stack overflow");
}

void ThrowExpected(lua_State* L, int idx, std::string_view what) {
    throw detail::TypeMismatch(std::string(what) + " expected, got " + detail::TypeNameAt(L, idx));
}

std::string LuaType<std::string>::Get(lua_State* L, int idx) {
    const int t = lua_type(L, idx);
    size_t n = 0;
    if (t == LUA_TSTRING) {
        const char* s = lua_tolstring(L, idx, &n);
        return std::string(s, n);
    }
    if (t == LUA_TNUMBER) {
        // Converted on a copy: the original slot keeps its number.
        CheckStack(L, 1);
        lua_pushvalue(L, idx);
        const char* s = lua_tolstring(L, -1, &n);
        std::string out(s, n);
        lua_pop(L, 1);
        return out;
    }
    ThrowExpected(L, idx, "string");
}

}  // namespace kelm::engine::lua
