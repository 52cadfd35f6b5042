#pragma once

#include <lua.hpp>

#include <functional>
#include <string>

// Built-in Lua modules, registered with luaL_requiref or package.preload.
extern "C" int luaopen_pb(lua_State* L);
extern "C" int luaopen_sqlite(lua_State* L);

namespace kelm::engine::lua {

// Which files the "pb" and "sqlite" modules may reach for scripts. A state without one
// reaches none: pb.loadfile reads nothing and sqlite opens in-memory databases only.
struct LuaFileAccess {
    std::function<bool(const std::string& path)> mayRead;          // pb.loadfile
    std::function<bool(const std::string& path)> mayOpenDatabase;  // sqlite.open and ATTACH
};

// Gives the state's modules `access`, which must outlive the state (or be replaced
// first); null takes it away.
void SetFileAccess(lua_State* L, const LuaFileAccess* access);
const LuaFileAccess* FileAccessOf(lua_State* L);
// Whether `access` lets scripts reach `path` that way; false on any doubt.
bool MayRead(const LuaFileAccess* access, const std::string& path) noexcept;
bool MayOpenDatabase(const LuaFileAccess* access, const std::string& path) noexcept;

}  // namespace kelm::engine::lua
