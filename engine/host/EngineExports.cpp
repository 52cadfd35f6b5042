/*
 * Fills one LuaEnv by passing it to each module's register function in turn, math first and UI
 * last.
 */
#include "engine/host/EngineExports.h"

#include "engine/assets/AssetsExports.h"
#include "engine/content/ContentExports.h"
#include "engine/core/CoreExports.h"
#include "engine/core/Time.h"
#include "engine/device/DeviceExports.h"
#include "engine/lua/LuaEnv.h"
#include "engine/lua/LuaLogExports.h"
#include "engine/math/MathExports.h"
#include "engine/physics/PhysicsExports.h"
#include "engine/ui/UiHostExports.h"

namespace kelm::engine::lua {

void RegisterEngineExports(LuaEnv& env) {
    // The lambda reads Time::Current() whenever it is called, so the math exports get the delta of
    // that moment, not the one at registration.
    RegisterMathExports(env, [] { return Time::Current().deltaTime(); });
    RegisterCoreExports(env);
    RegisterLogExports(env);
    RegisterDeviceExports(env);
    RegisterAssetsExports(env);
    RegisterContentExports(env);
    RegisterPhysicsExports(env);
    RegisterUiHostExports(env);
}

}  // namespace kelm::engine::lua
