#pragma once
// The content store, bundles, loaders and their caches.
namespace kelm::engine::lua {
class LuaEnv;
}

namespace kelm::resources {

void RegisterResourcesExports(engine::lua::LuaEnv& env);

}  // namespace kelm::resources
