// The host's classes for scripts (RegisterEngineExports, declared in LuaEnv.h): each
// piece exports its own, beside it; registered in this order.
#include "engine/core/CoreExports.h"
#include "engine/core/Time.h"
#include "engine/device/DeviceExports.h"
#include "engine/lua/LuaEnv.h"
#include "engine/lua/LuaLogExports.h"
#include "engine/math/MathExports.h"

namespace kelm::engine::lua {

void RegisterEngineExports(LuaEnv& env) {
    RegisterMathExports(env, [] { return Time::Current().deltaTime(); });
    RegisterCoreExports(env);
    RegisterLogExports(env);
    RegisterDeviceExports(env);
}

}  // namespace kelm::engine::lua
