#pragma once
// The platform services' Lua exports: the SDK manager, the publisher SDK's three layers and
// event names, screen capture and the device tier.
namespace kelm::engine::lua {
class LuaEnv;
}

namespace kelm::platform {

void RegisterPlatformExports(engine::lua::LuaEnv& env);

}  // namespace kelm::platform
