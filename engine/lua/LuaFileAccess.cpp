/*
 * Keeps a pointer to the host's file rules in the state's registry and puts script paths to those
 * rules; a missing rule, or one that throws, refuses.
 */
#include "engine/lua/LuaModules.h"

namespace kelm::engine::lua {

namespace {

// Only its address counts, as a registry key that cannot clash with string keys.
const char kFileAccessKey = 0;

bool Ask(const std::function<bool(const std::string&)>& rule, const std::string& path) noexcept {
    // A C API would stop at the NUL and open a shorter name than the rule judged.
    if (!rule || path.empty() || path.find('\0') != std::string::npos) return false;
    try {
        return rule(path);
    } catch (...) {
        return false;
    }
}

}  // namespace

void SetFileAccess(lua_State* L, const LuaFileAccess* access) {
    lua_pushlightuserdata(L, const_cast<LuaFileAccess*>(access));
    lua_rawsetp(L, LUA_REGISTRYINDEX, &kFileAccessKey);
}

const LuaFileAccess* FileAccessOf(lua_State* L) {
    lua_rawgetp(L, LUA_REGISTRYINDEX, &kFileAccessKey);
    const auto* access = static_cast<const LuaFileAccess*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    return access;
}

bool MayRead(const LuaFileAccess* access, const std::string& path) noexcept {
    return access && Ask(access->mayRead, path);
}

bool MayOpenDatabase(const LuaFileAccess* access, const std::string& path) noexcept {
    if (path == ":memory:") return true;
    return access && Ask(access->mayOpenDatabase, path);
}

}  // namespace kelm::engine::lua
