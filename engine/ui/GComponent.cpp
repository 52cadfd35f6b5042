/*
 * Keeps both sides of the tree in step: a parent owns its children through children_, and each
 * child points back weakly through parent_. AddChild detaches a child from its old parent before
 * linking it here, and Dispose takes down a whole subtree.
 */
#include "engine/ui/GComponent.h"

#include <algorithm>

#include "engine/log/Log.h"

namespace kelm::engine::ui {

void GComponent::AddChild(const std::shared_ptr<GObject>& child) {
    if (!child || child->isDisposed()) {
        Log::Warning("GComponent.AddChild: no child, or a disposed one; ignored");
        return;
    }
    if (child.get() == this) {
        Log::WarningF("GComponent.AddChild: '{0}' cannot hold itself; ignored", name);
        return;
    }
    // The walk climbs from this object to the top; accepting an ancestor would close a cycle of
    // owning pointers.
    for (const GComponent* p = this; p; p = p->parent())
        if (p == child.get()) {
            Log::WarningF("GComponent.AddChild: '{0}' is an ancestor of '{1}'; ignored", child->name, name);
            return;
        }
    // The argument may refer to the old parent's own slot, which the removal erases, so a copy
    // holds the child.
    auto keep = child;
    keep->RemoveFromParent();
    children_.push_back(keep);
    keep->parent_ = std::static_pointer_cast<GComponent>(weak_from_this().lock());
}

bool GComponent::RemoveChild(GObject* child) {
    auto it = std::find_if(children_.begin(), children_.end(), [child](const auto& c) { return c.get() == child; });
    if (it == children_.end()) return false;
    auto keep = std::move(*it);
    children_.erase(it);
    keep->parent_.reset();
    return true;
}

GObject* GComponent::GetChildAt(int index) const {
    if (index < 0 || index >= numChildren()) return nullptr;
    return children_[static_cast<size_t>(index)].get();
}

GObject* GComponent::GetChild(std::string_view childName) const {
    for (const auto& c : children_)
        if (c->name == childName) return c.get();
    return nullptr;
}

void GComponent::Dispose() {
    if (isDisposed()) return;
    auto keep = weak_from_this().lock();
    // Moved out first, so a child's disposal that reaches back here cannot change the list under
    // the loop.
    auto children = std::move(children_);
    children_.clear();
    for (auto& c : children) {
        c->parent_.reset();
        c->Dispose();
    }
    GObject::Dispose();
}

}  // namespace kelm::engine::ui
