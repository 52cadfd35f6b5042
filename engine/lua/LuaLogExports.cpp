#include "engine/lua/LuaLogExports.h"

#include "engine/log/Log.h"
#include "engine/lua/LuaClass.h"

namespace kelm::engine::lua {

namespace {

// Debug has no C++ class of its own: scripts log through the engine log.
struct Debug {};

}  // namespace

void RegisterLogExports(LuaEnv& env) {
    LuaClass<Debug>(env, "Debug")
        .Static("Log", [](const LuaValue& message) { Log::Info(message.ToString()); })
        .Static("LogWarning", [](const LuaValue& message) { Log::Warning(message.ToString()); })
        .Static("LogError", [](const LuaValue& message) { Log::Error(message.ToString()); });
}

}  // namespace kelm::engine::lua
