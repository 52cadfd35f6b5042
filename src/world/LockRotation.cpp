/*
 * Overwrites the world rotation of the transform cached in Awake, once per frame in LateUpdate,
 * with the locked angles.
 */
#include "world/LockRotation.h"

#include "engine/assets/FieldSetters.h"

namespace kelm::world {

void LockRotation::LateUpdate() {
    engine::Transform* t = cacheTransform.Get();
    if (!t) return;
    if (lockAll) {
        t->set_eulerAngles(lockedRotation);
        return;
    }
    if (!lockRotationX && !lockRotationY && !lockRotationZ) return;
    const engine::Vector3 now = t->eulerAngles();
    // Angles are written as a full triple, so the free axes get back the values just read. With
    // only Y locked at 90, (10, 20, 30) becomes (10, 90, 30).
    t->set_eulerAngles({lockRotationX ? lockedRotation.x : now.x, lockRotationY ? lockedRotation.y : now.y,
                        lockRotationZ ? lockedRotation.z : now.z});
}

bool LockRotation::SetSerializedField(std::string_view name, const engine::SerializedValue& value) {
    using Self = LockRotation;
    auto flag = [](bool Self::*field) { return engine::Into<Self>([field](Self& c) -> bool& { return c.*field; }); };
    // One table serves all instances, since each setter is handed the component it should write
    // to.
    static const engine::FieldSetters<Self> kFields{
        {"lockedRotation", engine::Into<Self>([](Self& c) -> engine::Vector3& { return c.lockedRotation; })},
        {"lockAll", flag(&Self::lockAll)},
        {"lockRotationX", flag(&Self::lockRotationX)},
        {"lockRotationY", flag(&Self::lockRotationY)},
        {"lockRotationZ", flag(&Self::lockRotationZ)},
    };
    return kFields.Apply(*this, name, value) || Behaviour::SetSerializedField(name, value);
}

}  // namespace kelm::world
