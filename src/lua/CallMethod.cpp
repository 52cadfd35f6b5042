#include "lua/CallMethod.h"

#include "engine/log/Format.h"
#include "engine/log/Log.h"
#include "lua/LuaModule.h"

namespace kelm::lua {

using engine::lua::LuaException;
using engine::lua::LuaRef;
using engine::lua::LuaResults;
using engine::lua::LuaValue;

std::optional<LuaResults> CallMethod(const std::string& luaPath, const std::string& func, const LuaResults& args) {
    ScriptValue module = LuaModule::Instance().Import(luaPath);
    LuaRef table = module.IsList() ? LuaRef() : module.value().AsRef();
    if (!table.IsTable()) {
        std::string text = engine::Format("{0} Script Must Return Lua Table with functions!", luaPath);
        engine::Log::Error("Assert Failed! " + text);
        throw LuaException(text);
    }
    LuaValue current(table);
    size_t start = 0;
    while (start <= func.size()) {
        size_t dot = func.find('.', start);
        if (dot == std::string::npos) dot = func.size();
        std::string segment = func.substr(start, dot - start);
        start = dot + 1;
        const LuaRef& ref = current.AsRef();
        if (!ref.IsTable()) return std::nullopt;
        current = ref.Get<LuaValue>(segment);
    }
    const LuaRef& fn = current.AsRef();
    if (!fn.IsFunction()) return std::nullopt;
    // Spread the host list into separate arguments (nil holes included).
    static LuaRef spread;
    if (!spread.IsValid()) {
        auto made = LuaModule::Instance()._luaEnv->DoString(
            "return function(f, args, n) return f(table.unpack(args, 1, n)) end", "CallMethod");
        spread = made.front().AsRef();
    }
    LuaResults results = spread.Call(fn, args, static_cast<int64_t>(args.size()));
    if (results.empty()) return std::nullopt;
    return results;
}

}  // namespace kelm::lua
