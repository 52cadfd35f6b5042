#pragma once
// What every UI object has that the stage needs to find the one under the pointer.
#include <glm/glm.hpp>

#include <string>

namespace kelm::engine::ui {

class GObject {
public:
    virtual ~GObject() = default;

    std::string name;
    // UI units from the root's top-left corner, y down.
    float x = 0, y = 0, width = 0, height = 0;
    bool visible = true;
    // Off: the pointer passes through to whatever lies below.
    bool touchable = true;

    // Left and top edges are inside, right and bottom ones are not.
    bool Contains(glm::vec2 point) const {
        return point.x >= x && point.x < x + width && point.y >= y && point.y < y + height;
    }
};

}  // namespace kelm::engine::ui
