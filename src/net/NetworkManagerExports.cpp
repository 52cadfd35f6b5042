#include "net/NetExports.h"

namespace kelm::net {

void RegisterNetworkManagerExports(engine::lua::LuaEnv&) {}

}  // namespace kelm::net
