#pragma once
// Making object trees from templates, with the placement of the new root.
//
// A template asset applies the placement before anything in the new tree wakes, so Awake
// and OnEnable already see the final parent, position, rotation and scale. Other
// templates are placed right after they have made their tree.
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

}  // namespace kelm::engine
