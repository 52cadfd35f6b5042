#pragma once
// Making object trees from templates or by copying a live object, with the placement of
// the new root.
//
// A template asset applies the placement before anything in the new tree wakes, so Awake
// and OnEnable already see the final parent, position, rotation and scale. Other
// templates are placed right after they have made their tree. A copy of a live object is
// built asleep like a template asset's tree and wakes with every field copied.
#include "engine/core/ObjectTemplate.h"

namespace kelm::engine {

class GameObject;
class Transform;

// Each returns the new root, or null with a log line.
GameObject* Instantiate(const ObjectTemplate& original, const InstantiateOptions& options);
GameObject* Instantiate(const ObjectTemplate& original, Transform* parent = nullptr);
GameObject* Instantiate(const ObjectTemplate& original, Transform* parent, bool worldPositionStays);
GameObject* Instantiate(const ObjectTemplate& original, const Vector3& position, const Quaternion& rotation);
GameObject* Instantiate(const ObjectTemplate& original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent);
GameObject* Instantiate(const ObjectTemplate& original, const Vector3& position, const Quaternion& rotation,
                        const Vector3& scale, Transform* parent = nullptr);

// Copies `original` with its children and their components, each component through its
// class's copy hook (ComponentType::copy); names, tags, layers, active and static flags
// and transforms are copied as they are. References a hook maps through its CloneMap that
// point into the original tree point into the copy. Without a parent the copy is a root
// at the original's world position and rotation; with one, the original's local values
// are taken relative to it (or its world values kept, with worldPositionStays). Null with
// an error naming the class when a component's class has no copy hook, and nothing made.
GameObject* Instantiate(GameObject* original, const InstantiateOptions& options);
GameObject* Instantiate(GameObject* original, Transform* parent = nullptr, bool worldPositionStays = false);
GameObject* Instantiate(GameObject* original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent = nullptr);

}  // namespace kelm::engine
