#pragma once
// A class-wide map from event names to Lua functions; host code fires an event by
// name with arguments. Cleared by the restart before the Lua environment goes.
#include <map>
#include <string>

#include "engine/lua/LuaEnv.h"
#include "engine/lua/LuaRef.h"

namespace kelm::lua {

class LuaEventRegistry {
public:
    static std::map<std::string, engine::lua::LuaRef> callbacks;

    // Stores callback under eventName, replacing an earlier one. Throws LuaException
    // when callback is no function.
    static void AddEvent(const std::string& eventName, const engine::lua::LuaRef& callback);
    // Calls the registered function with exactly args; logs
    // "=LuaEventRegistry=CallEvent=<name>=Not Find=" when there is none (or its
    // environment was disposed). Errors of the Lua function propagate.
    static void CallEvent(const std::string& eventName, const engine::lua::LuaResults& args = {});
    static void Clear();
};

namespace detail {
// Calls fn with the list spread into separate arguments (nil holes kept).
void CallSpread(const engine::lua::LuaRef& fn, const engine::lua::LuaResults& args);
}  // namespace detail

}  // namespace kelm::lua
