/*
 * Publishes the networking classes to Lua, one registration function per class.
 */
#include "net/NetExports.h"

namespace kelm::net {

void RegisterNetExports(engine::lua::LuaEnv& env) {
    RegisterByteBufferExports(env);
    RegisterNetworkManagerExports(env);
}

}  // namespace kelm::net
