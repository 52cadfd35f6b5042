#include "engine/lua/LuaStack.h"

#include <cstdio>
#include <cstring>

namespace kelm::engine::lua {

namespace detail {

namespace {

std::string NumberText(lua_Number d) {
    char buf[64];
    std::snprintf(buf, sizeof buf, LUA_NUMBER_FMT, d);
    return buf;
}

}  // namespace

std::string NumberString(lua_Number d) {
    char buf[64];
    std::snprintf(buf, sizeof buf - 2, LUA_NUMBER_FMT, static_cast<LUAI_UACNUMBER>(d));
    // As Lua's tostring: a float that reads as an integer gets ".0".
    if (buf[std::strspn(buf, "-0123456789")] == '\0') std::strcat(buf, ".0");
    return buf;
}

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
    if (t == LUA_TSTRING) {
        size_t n = 0;
        const char* s = lua_tolstring(L, idx, &n);
        return std::string(s, n);
    }
    // Written here, not by lua_tolstring: that allocates a Lua string, and so may raise.
    if (t == LUA_TNUMBER) {
        if (lua_isinteger(L, idx)) return std::to_string(static_cast<long long>(lua_tointeger(L, idx)));
        return detail::NumberString(lua_tonumber(L, idx));
    }
    ThrowExpected(L, idx, "string");
}

}  // namespace kelm::engine::lua
