#pragma once

#include <lua.hpp>

// Built-in Lua modules, registered with luaL_requiref or package.preload.
extern "C" int luaopen_pb(lua_State* L);
extern "C" int luaopen_sqlite(lua_State* L);
