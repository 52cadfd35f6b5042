#include "lua/LuaEventRegistry.h"

#include "engine/log/Log.h"
#include "engine/lua/LuaError.h"
#include "lua/LuaModule.h"

namespace kelm::lua {

using engine::lua::LuaException;
using engine::lua::LuaRef;
using engine::lua::LuaResults;

std::map<std::string, LuaRef> LuaEventRegistry::callbacks;

void detail::CallSpread(const LuaRef& fn, const LuaResults& args) {
    if (args.empty()) {
        fn.Call<void>();
        return;
    }
    // One helper per environment; a disposed one reads invalid and is made again.
    static LuaRef spread;
    if (!spread.IsValid()) {
        auto& env = LuaModule::Instance()._luaEnv;
        if (!env) throw LuaException("the Lua environment was disposed");
        auto made = env->DoString("return function(f, args, n) f(table.unpack(args, 1, n)) end", "CallSpread");
        spread = made.front().AsRef();
    }
    spread.Call<void>(fn, args, static_cast<int64_t>(args.size()));
}

void LuaEventRegistry::AddEvent(const std::string& eventName, const LuaRef& callback) {
    if (!callback.IsFunction()) {
        std::string text = "LuaEventRegistry.AddEvent: the callback of " + eventName + " is not a function";
        engine::Log::Error(text);
        throw LuaException(text);
    }
    callbacks[eventName] = callback;
}

void LuaEventRegistry::CallEvent(const std::string& eventName, const LuaResults& args) {
    auto it = callbacks.find(eventName);
    if (it == callbacks.end() || !it->second.IsValid()) {
        engine::Log::Warning("=LuaEventRegistry=CallEvent=" + eventName + "=Not Find=");
        return;
    }
    LuaRef fn = it->second;  // the function may replace or clear its own entry
    detail::CallSpread(fn, args);
}

void LuaEventRegistry::Clear() { callbacks.clear(); }

}  // namespace kelm::lua
