/*
 * Stores each object's place relative to its parent and derives world values by walking up the
 * parent links on every call. World setters go the other way: they undo the parent's transform and
 * store the local result, so a moved parent carries its children along without touching them.
 * Hierarchy edits keep three things in step: the parent link, the parent's ordered child list, and
 * the world's root list, which holds the objects without a parent. SetParent is the central edit;
 * it checks, relinks, optionally restores world values, and then lets the world deliver activation
 * changes.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"

namespace kelm::engine {

void Transform::set_localRotation(const Quaternion& q) { localRotation_ = glm::normalize(q); }
Vector3 Transform::localEulerAngles() const { return EulerAngles(localRotation_); }
void Transform::set_localEulerAngles(const Vector3& degrees) { localRotation_ = Euler(degrees); }

// Nothing is cached, so the cost grows with depth. The parent matrix stands on the left, so the
// local scale, rotation and offset apply first and the ancestors' after them.
Matrix4x4 Transform::localToWorldMatrix() const {
    Matrix4x4 local = TRS(localPosition_, localRotation_, localScale_);
    return parent_ ? parent_->localToWorldMatrix() * local : local;
}

Matrix4x4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

// The local position is already in the parent's space, so only the parent's matrix is applied;
// this object's own rotation and scale do not move its origin.
Vector3 Transform::position() const {
    return parent_ ? Vector3(parent_->localToWorldMatrix() * Vector4(localPosition_, 1.0f)) : localPosition_;
}

void Transform::set_position(const Vector3& v) {
    localPosition_ = parent_ ? Vector3(parent_->worldToLocalMatrix() * Vector4(v, 1.0f)) : v;
}

Quaternion Transform::rotation() const { return parent_ ? parent_->rotation() * localRotation_ : localRotation_; }

// Solves parent * local = q for local, hence the parent's inverse on the left. Normalizing again
// keeps rounding error from building up in the stored quaternion.
void Transform::set_rotation(const Quaternion& q) {
    Quaternion n = glm::normalize(q);
    localRotation_ = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * n) : n;
}

Vector3 Transform::eulerAngles() const { return EulerAngles(rotation()); }
void Transform::set_eulerAngles(const Vector3& degrees) { set_rotation(Euler(degrees)); }

// Multiplies component by component up the chain: a local x scale of 3 under a parent scaled by 2
// gives 6.
Vector3 Transform::lossyScale() const { return parent_ ? parent_->lossyScale() * localScale_ : localScale_; }

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    set_position(p);
    set_rotation(q);
}

Vector3 Transform::forward() const { return rotation() * Vector3(0, 0, 1); }
Vector3 Transform::right() const { return rotation() * Vector3(1, 0, 0); }
Vector3 Transform::up() const { return rotation() * Vector3(0, 1, 0); }

Vector3 Transform::TransformPoint(const Vector3& p) const { return Vector3(localToWorldMatrix() * Vector4(p, 1.0f)); }
Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
    return Vector3(worldToLocalMatrix() * Vector4(p, 1.0f));
}
Vector3 Transform::TransformDirection(const Vector3& d) const { return rotation() * d; }
Vector3 Transform::InverseTransformDirection(const Vector3& d) const { return glm::inverse(rotation()) * d; }
// With w = 0 the translation column drops out while rotation and scale still apply, unlike
// TransformDirection, which only rotates and keeps the length.
Vector3 Transform::TransformVector(const Vector3& v) const { return Vector3(localToWorldMatrix() * Vector4(v, 0.0f)); }

void Transform::Translate(const Vector3& delta, Space space) {
    set_position(position() + (space == Space::Self ? TransformDirection(delta) : delta));
}

void Transform::Rotate(const Vector3& eulers, Space space) {
    Quaternion q = Euler(eulers);
    // Multiplying on the right turns about the object's own axes and needs no parent; the world
    // case multiplies on the left of the world rotation and converts back through set_rotation.
    if (space == Space::Self)
        localRotation_ = glm::normalize(localRotation_ * q);
    else
        set_rotation(q * rotation());
}

void Transform::Rotate(const Vector3& axis, float degrees, Space space) {
    Quaternion q = AngleAxis(degrees, axis);
    if (space == Space::Self)
        localRotation_ = glm::normalize(localRotation_ * q);
    else
        set_rotation(q * rotation());
}

void Transform::RotateAround(const Vector3& point, const Vector3& axis, float degrees) {
    Quaternion q = AngleAxis(degrees, axis);
    // Rotates the offset from the pivot, then adds the pivot back. With the pivot at x = 1 and the
    // object at x = 3, half a turn about y takes the offset from 2 to -2 and the object to x = -1.
    set_position(point + q * (position() - point));
    set_rotation(q * rotation());
}

void Transform::LookAt(const Vector3& target, const Vector3& worldUp) {
    Vector3 dir = target - position();
    // A target closer than about 1e-6 units gives no usable direction, so the rotation stays as it
    // is.
    if (glm::dot(dir, dir) < 1e-12f) return;
    set_rotation(LookRotation(dir, worldUp));
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->parent_) t = t->parent_;
    return const_cast<Transform*>(t);
}

// Starts at this transform, so an object counts as its own child; SetParent relies on that to
// refuse self-parenting. A null argument gives false.
bool Transform::IsChildOf(const Transform* parent) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == parent) return true;
    return false;
}

void Transform::RemoveChild(Transform* child) { std::erase(children_, child); }

bool Transform::SetParent(Transform* parent, bool worldPositionStays) {
    GameObject* go = gameObject();
    if (IsNull(this) || (parent && IsNull(parent))) {
        Log::Error("SetParent: the transform or the new parent is destroyed");
        return false;
    }
    if (go->destroying_ || (parent && parent->gameObject()->destroying_)) {
        Log::ErrorF("SetParent: '{0}' or its new parent is being destroyed", go->name());
        return false;
    }
    if (parent == parent_) return true;
    if (parent && parent->IsChildOf(this)) {
        Log::ErrorF("SetParent: '{0}' cannot become a child of itself or of its own descendant", go->name());
        return false;
    }
    World& world = World::Current();
    // World values and the old root's keep flag must be read before the links change, since they
    // are derived from the old parent chain.
    Vector3 worldPos = position();
    Quaternion worldRot = rotation();
    Vector3 worldScale = lossyScale();
    bool keep = root()->gameObject()->keep_;

    if (parent_)
        parent_->RemoveChild(this);
    else
        world.RemoveRoot(go);
    parent_ = parent;
    if (parent) {
        parent->children_.push_back(this);
    } else {
        go->keep_ = keep;  // stays with the scene (or the kept set) it was in
        world.AddRoot(go);
    }

    if (worldPositionStays) {
        // These run after parent_ is switched, so the setters convert into the new parent's space.
        set_position(worldPos);
        set_rotation(worldRot);
        Vector3 ps = parent ? parent->lossyScale() : Vector3(1, 1, 1);
        // Divides out the new parent's scale: a world scale of 6 under a parent of 2 stores 3. A
        // parent axis of nearly zero cannot be divided out, so the world value is stored
        // unchanged.
        auto div = [](float a, float b) { return std::fabs(b) < 1e-12f ? a : a / b; };
        localScale_ = Vector3(div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z));
    }
    // A new parent can change whether this subtree is active, so the world recomputes it and calls
    // the enable or disable moments once the links are final.
    world.ActivationChanged(go);
    return true;
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) {
        Log::ErrorF("GetChild: index {0} out of range for '{1}' with {2} children", index, gameObject()->name(),
                    childCount());
        return nullptr;
    }
    return children_[static_cast<size_t>(index)];
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* t = this;
    size_t start = 0;
    // For "a/b" the parts are [0,1) and [2,3); start then becomes 4, past the size of 3, and the
    // loop ends. Empty parts are skipped, so "a//b" and "/a/b/" find the same child.
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        if (slash == std::string_view::npos) slash = path.size();
        std::string_view part = path.substr(start, slash - start);
        start = slash + 1;
        if (part.empty()) continue;
        const Transform* next = nullptr;
        // Among siblings with equal names the first in order wins, and the search does not go back
        // to try another one if a later part fails.
        for (Transform* c : t->children_)
            if (c->gameObject()->name() == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        t = next;
    }
    // No step was taken for an empty path or one made of slashes, which counts as not found.
    return t == this ? nullptr : const_cast<Transform*>(t);
}

int Transform::GetSiblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : std::vector<Transform*>();
    if (parent_) {
        auto it = std::find(list.begin(), list.end(), this);
        return static_cast<int>(it - list.begin());
    }
    const auto& roots = World::Current().roots();
    auto it = std::find(roots.begin(), roots.end(), gameObject());
    return static_cast<int>(it - roots.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (parent_) {
        auto& list = parent_->children_;
        // The entry is removed before clamping, so the index refers to the list without it: moving
        // A to 1 in [A, B, C] leaves [B, C] and then gives [B, A, C].
        std::erase(list, this);
        index = std::clamp(index, 0, static_cast<int>(list.size()));
        list.insert(list.begin() + index, this);
        return;
    }
    World& world = World::Current();
    world.RemoveRoot(gameObject());
    index = std::clamp(index, 0, static_cast<int>(world.roots_.size()));
    world.AddRoot(gameObject(), index);
}

void Transform::SetAsLastSibling() {
    SetSiblingIndex(parent_ ? childCount() : static_cast<int>(World::Current().roots().size()));
}

void Transform::DetachChildren() {
    // SetParent removes each child from children_, so the loop walks a copy.
    auto kids = children_;
    for (Transform* c : kids) c->SetParent(nullptr, true);
}

}  // namespace kelm::engine
