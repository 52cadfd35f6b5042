#pragma once
// Base of every UI object: a host object (handles read null once it is disposed) with the
// geometry the stage and layouts need, and a Lua peer table that scripts attach to it.
//
// UI objects are shared: a parent holds its children, the UI root holds the windows it
// shows, and Lua holds what it made; the object lives while any of them does.
#include <glm/glm.hpp>

#include <memory>
#include <string>

#include "engine/lua/LuaRef.h"
#include "engine/object/Object.h"

namespace kelm::engine::ui {

class GComponent;

class GObject : public Object, public std::enable_shared_from_this<GObject> {
public:
    GObject() = default;
    ~GObject() override = default;

    std::string name;
    // UI units from the parent's top-left corner, y down.
    float x = 0, y = 0, width = 0, height = 0;
    float scaleX = 1, scaleY = 1;
    float alpha = 1;
    bool visible = true;
    // Off: the pointer passes through to whatever lies below.
    bool touchable = true;
    // The table scripts keep beside the object; nil until one is set.
    lua::LuaRef luaPeer;

    // Left and top edges are inside, right and bottom ones are not.
    bool Contains(glm::vec2 point) const {
        return point.x >= x && point.x < x + width && point.y >= y && point.y < y + height;
    }

    void SetXY(float nx, float ny) {
        x = nx;
        y = ny;
    }
    // Negative sizes become 0.
    void SetSize(float w, float h);
    void SetScale(float sx, float sy) {
        scaleX = sx;
        scaleY = sy;
    }
    // Clamped to [0, 1].
    void SetAlpha(float a);

    // The component holding it; null at the top.
    GComponent* parent() const { return parent_.lock().get(); }
    void RemoveFromParent();

    // Leaves its parent, drops its peer table and reads as destroyed from then on. Once only.
    virtual void Dispose();
    bool isDisposed() const { return !IsAlive(); }

protected:
    std::string WhyNotDestroyable() const override { return "a UI object is disposed with Dispose, not destroyed"; }

private:
    friend class GComponent;
    std::weak_ptr<GComponent> parent_;
};

}  // namespace kelm::engine::ui
