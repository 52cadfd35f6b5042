#pragma once
// The stage under the UI root. Dispose drops the instance; inst() then makes a fresh one, so
// references taken before Dispose must not be used after it.
#include <glm/glm.hpp>

#include <memory>
#include <vector>

#include "engine/ui/GObject.h"

namespace kelm::engine::ui {

class Stage {
public:
    static Stage& inst();
    // Whether an instance exists now (inst() would make one otherwise).
    static bool exists();
    void Dispose();
    // Counts instances made, so a fresh one can be told apart.
    int serial() const { return serial_; }

    // Objects the pointer can land on, each above those added before it. The stage holds
    // them weakly: one its owner lets go of drops out. Adding one again brings it to the top.
    void AddTouchTarget(const std::shared_ptr<GObject>& object);
    void RemoveTouchTarget(const GObject* object);

    // The pointer this frame in UI units: the first touch while a finger is down (or just
    // lifted), else the mouse.
    static glm::vec2 pointerPosition();
    // The topmost visible, touchable object under the pointer, or null when it is over none.
    std::shared_ptr<GObject> touchTarget() const;

private:
    Stage();
    int serial_;
    std::vector<std::weak_ptr<GObject>> targets_;  // bottom first
};

}  // namespace kelm::engine::ui
