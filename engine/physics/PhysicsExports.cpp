#include "engine/physics/PhysicsExports.h"

#include "engine/lua/LuaClass.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"

namespace kelm::engine::lua {

void RegisterPhysicsExports(LuaEnv& env) {
    LuaClass<RaycastHit>(env, "RaycastHit")
        .Property("point", [](RaycastHit& h) { return h.point; })
        .Property("normal", [](RaycastHit& h) { return h.normal; })
        .Property("distance", [](RaycastHit& h) { return h.distance; })
        .Property("collider", [](RaycastHit& h) { return h.collider; });
}

}  // namespace kelm::engine::lua
