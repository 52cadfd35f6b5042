#pragma once
// Position, rotation and scale of an object, and the ordered object hierarchy.
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace kelm::engine {

enum class Space { World, Self };

class Transform : public Component {
    KELM_COMPONENT(Transform, Component)
public:
    Vector3 localPosition() const { return localPosition_; }
    void set_localPosition(const Vector3& v) { localPosition_ = v; }
    Quaternion localRotation() const { return localRotation_; }
    void set_localRotation(const Quaternion& q);
    Vector3 localScale() const { return localScale_; }
    void set_localScale(const Vector3& v) { localScale_ = v; }
    Vector3 localEulerAngles() const;
    void set_localEulerAngles(const Vector3& degrees);

    Vector3 position() const;
    void set_position(const Vector3& v);
    Quaternion rotation() const;
    void set_rotation(const Quaternion& q);
    Vector3 eulerAngles() const;
    void set_eulerAngles(const Vector3& degrees);
    // World scale, exact without rotation and skew.
    Vector3 lossyScale() const;
    void SetPositionAndRotation(const Vector3& p, const Quaternion& q);

    Vector3 forward() const;
    Vector3 right() const;
    Vector3 up() const;

    Matrix4x4 localToWorldMatrix() const;
    Matrix4x4 worldToLocalMatrix() const;
    Vector3 TransformPoint(const Vector3& p) const;
    Vector3 InverseTransformPoint(const Vector3& p) const;
    Vector3 TransformDirection(const Vector3& d) const;
    Vector3 InverseTransformDirection(const Vector3& d) const;
    Vector3 TransformVector(const Vector3& v) const;

    void Translate(const Vector3& delta, Space space = Space::Self);
    // Rotates by Euler angles about the object's own axes (Self) or the world axes.
    void Rotate(const Vector3& eulers, Space space = Space::Self);
    void Rotate(const Vector3& axis, float degrees, Space space = Space::Self);
    void RotateAround(const Vector3& point, const Vector3& axis, float degrees);
    void LookAt(const Vector3& target, const Vector3& worldUp = Vector3(0, 1, 0));

    // Hierarchy.
    Transform* parent() const { return parent_; }
    // Keeps world values unless worldPositionStays is false. Refuses cycles.
    bool SetParent(Transform* parent, bool worldPositionStays = true);
    Transform* root() const;
    int childCount() const { return static_cast<int>(children_.size()); }
    // Null and an error log when out of range.
    Transform* GetChild(int index) const;
    // Child by name or "a/b" path, inactive ones included.
    Transform* Find(std::string_view path) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    bool IsChildOf(const Transform* parent) const;
    void DetachChildren();
    const std::vector<Transform*>& children() const { return children_; }

private:
    friend class GameObject;
    friend class World;
    void RemoveChild(Transform* child);

    Vector3 localPosition_{0, 0, 0};
    Quaternion localRotation_{1, 0, 0, 0};
    Vector3 localScale_{1, 1, 1};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
};

}  // namespace kelm::engine
