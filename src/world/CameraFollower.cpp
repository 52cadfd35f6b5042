/*
 * Records the gap between its object and the target once, then rebuilds the object's position from
 * that gap in each LateUpdate. Awake or SetTarget measures the offset, and LateUpdate adds it to
 * the target's position, clamps the sum if bounds are on, and writes the stored rotation. There is
 * no smoothing, so the object follows rigidly.
 */
#include "world/CameraFollower.h"

#include "engine/assets/FieldSetters.h"
#include "engine/log/Log.h"

namespace kelm::world {

using engine::SerializedValue;
using engine::Vector3;

void CameraFollower::Awake() {
    engine::Transform* t = target.Get();
    if (!t) {
        engine::Log::Warning("CameraFollower: No target assigned!");
        return;
    }
    // Replaces whatever offset and initialRotation held before. With no target, the return above
    // leaves both as they were.
    offset = transform()->position() - t->position();
    initialRotation = transform()->eulerAngles();
}

void CameraFollower::LateUpdate() {
    engine::Transform* t = target.Get();
    if (!t) return;
    Vector3 p = t->position() + offset;
    // The clamp applies to this object's position, not the target's. With offset x = -2 and maxX =
    // 10, a target at x = 15 gives 13, which becomes 10.
    if (useBoundaries) {
        p.x = engine::Clamp(p.x, minX, maxX);
        p.y = engine::Clamp(p.y, minY, maxY);
        p.z = engine::Clamp(p.z, minZ, maxZ);
    }
    transform()->set_position(p);
    transform()->set_eulerAngles(initialRotation);
}

void CameraFollower::SetTarget(engine::Transform* newTarget) {
    target = engine::Ref<engine::Transform>(newTarget);
    // Measuring the offset anew keeps the object from jumping when the target changes.
    if (!engine::IsNull(newTarget)) offset = transform()->position() - newTarget->position();
}

void CameraFollower::SetBoundaries(float minX, float maxX, float minY, float maxY, float minZ, float maxZ) {
    this->minX = minX;
    this->maxX = maxX;
    this->minY = minY;
    this->maxY = maxY;
    this->minZ = minZ;
    this->maxZ = maxZ;
    useBoundaries = true;
}

bool CameraFollower::SetSerializedField(std::string_view name, const SerializedValue& value) {
    using Self = CameraFollower;
    auto number = [](float Self::*field) {
        return engine::Into<Self>([field](Self& c) -> float& { return c.*field; });
    };
    auto vector = [](Vector3 Self::*field) {
        return engine::Into<Self>([field](Self& c) -> Vector3& { return c.*field; });
    };
    // Built on the first call and shared by all instances; this works because each setter receives
    // the component as an argument and captures no instance.
    static const engine::FieldSetters<Self> kFields{
        {"target",
         [](Self& c, const SerializedValue& v) {
             if (auto t = v.AsComponent<engine::Transform>()) c.target = engine::Ref<engine::Transform>(*t);
         }},
        {"useBoundaries", engine::Into<Self>([](Self& c) -> bool& { return c.useBoundaries; })},
        {"minX", number(&Self::minX)},
        {"maxX", number(&Self::maxX)},
        {"minY", number(&Self::minY)},
        {"maxY", number(&Self::maxY)},
        {"minZ", number(&Self::minZ)},
        {"maxZ", number(&Self::maxZ)},
        {"offset", vector(&Self::offset)},
        {"initialRotation", vector(&Self::initialRotation)},
    };
    return kFields.Apply(*this, name, value) || Behaviour::SetSerializedField(name, value);
}

}  // namespace kelm::world
