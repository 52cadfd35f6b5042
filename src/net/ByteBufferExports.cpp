#include "net/NetExports.h"

namespace kelm::net {

void RegisterByteBufferExports(engine::lua::LuaEnv&) {}

}  // namespace kelm::net
