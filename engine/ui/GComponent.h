#pragma once
// A UI object holding children, in order (the last drawn on top).
#include <memory>
#include <string_view>
#include <vector>

#include "engine/ui/GObject.h"

namespace kelm::engine::ui {

class GComponent : public GObject {
public:
    // Moves the child here from any parent it had, on top of the others. A null,
    // disposed or self child is logged and ignored.
    void AddChild(const std::shared_ptr<GObject>& child);
    // False when the object is not a child of this one.
    bool RemoveChild(GObject* child);

    int numChildren() const { return static_cast<int>(children_.size()); }
    // Null for an index out of range.
    GObject* GetChildAt(int index) const;
    // The first child of that name; null when none has it.
    GObject* GetChild(std::string_view childName) const;
    const std::vector<std::shared_ptr<GObject>>& children() const { return children_; }

    // Disposes the children first.
    void Dispose() override;

private:
    std::vector<std::shared_ptr<GObject>> children_;
};

}  // namespace kelm::engine::ui
