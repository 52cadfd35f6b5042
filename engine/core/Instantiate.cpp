#include "engine/core/Instantiate.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"

namespace kelm::engine {

GameObject* Instantiate(const ObjectTemplate& original, const InstantiateOptions& options) {
    return original.InstantiateWith(options);
}

GameObject* ObjectTemplate::InstantiateWith(const InstantiateOptions& options) const {
    const ObjectTemplate& original = *this;
    if (!World::CurrentOrNull()) {
        Log::ErrorF("Instantiate {0}: no world exists", original.name());
        return nullptr;
    }
    if (options.parent && IsNull(options.parent)) {
        Log::ErrorF("Instantiate {0}: the parent is destroyed", original.name());
        return nullptr;
    }
    // Other templates cannot hold their tree asleep: place it right after it is made.
    bool reparent = options.parent && options.worldPositionStays;
    GameObject* go = original.Instantiate(reparent ? nullptr : options.parent);
    if (IsNull(go)) return nullptr;  // the template said why
    Transform* t = go->transform();
    if (reparent && !t->SetParent(options.parent, true)) {
        Log::ErrorF("Instantiate {0}: cannot put the new object under '{1}'", original.name(),
                    options.parent->gameObject()->name());
        DestroyImmediate(go);
        return nullptr;
    }
    if (options.position) t->set_position(*options.position);
    if (options.rotation) t->set_rotation(*options.rotation);
    if (options.scale) t->set_localScale(*options.scale);
    return go;
}

GameObject* Instantiate(const ObjectTemplate& original, Transform* parent) {
    InstantiateOptions o;
    o.parent = parent;
    return Instantiate(original, o);
}

GameObject* Instantiate(const ObjectTemplate& original, Transform* parent, bool worldPositionStays) {
    InstantiateOptions o;
    o.parent = parent;
    o.worldPositionStays = worldPositionStays;
    return Instantiate(original, o);
}

GameObject* Instantiate(const ObjectTemplate& original, const Vector3& position, const Quaternion& rotation) {
    InstantiateOptions o;
    o.position = position;
    o.rotation = rotation;
    return Instantiate(original, o);
}

GameObject* Instantiate(const ObjectTemplate& original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent) {
    InstantiateOptions o;
    o.parent = parent;
    o.position = position;
    o.rotation = rotation;
    return Instantiate(original, o);
}

GameObject* Instantiate(const ObjectTemplate& original, const Vector3& position, const Quaternion& rotation,
                        const Vector3& scale, Transform* parent) {
    InstantiateOptions o;
    o.parent = parent;
    o.position = position;
    o.rotation = rotation;
    o.scale = scale;
    return Instantiate(original, o);
}

}  // namespace kelm::engine
