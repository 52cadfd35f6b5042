// Scene-hierarchy lookups and ray queries.
#include "core/PointerPress.h"
#include "core/Util.h"
#include "engine/device/Input.h"
#include "engine/log/Log.h"
#include "engine/physics/Collider.h"

namespace kelm::core {

using engine::GameObject;
using engine::Transform;

namespace {

// Logs before throwing because the lookups here run outside detail::Logged. The exception text
// repeats the member name, which the log line already carries after "Util.".
[[noreturn]] void Fail(std::string_view member, const std::string& message) {
    engine::Log::WarningF("Util.{0}: {1}", member, message);
    throw UtilError(std::string(member) + ": " + message);
}

// The Start overloads turn either kind of argument into a live Transform or throw, so Lookup and
// PeerLookup need no null check on it.
Transform* Start(std::string_view member, Transform* t) {
    if (engine::IsNull(t)) Fail(member, "the object is null or destroyed");
    return t;
}

Transform* Start(std::string_view member, GameObject* go) {
    if (engine::IsNull(go)) Fail(member, "the object is null or destroyed");
    return go->transform();
}

// A path that matches nothing is an ordinary result, returned as nullptr; only a bad starting
// object throws.
GameObject* Lookup(Transform* from, std::string_view path) {
    Transform* found = from->Find(path);
    return found ? found->gameObject() : nullptr;
}

// The path is resolved from the parent, and nothing here excludes the starting object itself from
// the result.
GameObject* PeerLookup(Transform* from, std::string_view path) {
    // No parent, no siblings: nothing to find.
    Transform* parent = from->parent();
    return parent ? Lookup(parent, path) : nullptr;
}

}  // namespace

GameObject* Util::Child(GameObject* go, std::string_view path) { return Lookup(Start("Child", go), path); }
GameObject* Util::Child(Transform* t, std::string_view path) { return Lookup(Start("Child", t), path); }
GameObject* Util::Peer(GameObject* go, std::string_view path) { return PeerLookup(Start("Peer", go), path); }
GameObject* Util::Peer(Transform* t, std::string_view path) { return PeerLookup(Start("Peer", t), path); }

// A null or destroyed transform is ignored here, where Child and Peer would throw.
void Util::ClearChild(Transform* t) {
    if (engine::IsNull(t)) return;
    // Iterates over a copy, so the loop stays valid even if destroying a child changes the
    // parent's own list. Children go last to first; t itself is kept.
    const std::vector<Transform*> children = t->children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) engine::Destroy((*it)->gameObject());
}

bool Util::Raycast(const engine::Vector3& origin, const engine::Vector3& direction, engine::RaycastHit* hit,
                   float maxDistance) {
    // The layer mask is fixed; callers choose only the distance.
    return engine::Physics::Raycast(origin, direction, hit, maxDistance, engine::Physics::DefaultRaycastLayers);
}

// Gives nullopt when there is no camera, no hit, or no object behind the hit, so an object with an
// empty name still differs from a miss.
std::optional<std::string> Util::GetClickObject(engine::Camera* camera) {
    if (engine::IsNull(camera)) return std::nullopt;
    // The ray starts from the position held in PointerPress, not from one the caller passes.
    const engine::Vector3 screen(PointerPress::position.x, PointerPress::position.y, 0.0f);
    const engine::Ray ray = camera->ScreenPointToRay(screen);
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(ray, &hit, std::numeric_limits<float>::infinity(),
                                  engine::Physics::DefaultRaycastLayers))
        return std::nullopt;
    if (engine::IsNull(hit.collider) || !hit.collider->gameObject()) return std::nullopt;
    return hit.collider->gameObject()->name();
}

}  // namespace kelm::core
