#include "engine/ui/Stage.h"

#include <algorithm>
#include <memory>

#include "engine/device/Input.h"
#include "engine/device/Screen.h"
#include "engine/log/Log.h"
#include "engine/ui/UIContentScaler.h"

namespace kelm::engine::ui {
namespace {

std::unique_ptr<Stage>& instance() {
    static std::unique_ptr<Stage> p;
    return p;
}
int g_made = 0;

}  // namespace

Stage::Stage() : serial_(++g_made) {}

Stage& Stage::inst() {
    if (!instance()) instance().reset(new Stage());
    return *instance();
}

bool Stage::exists() { return instance() != nullptr; }

void Stage::Dispose() {
    // Only the live instance owns the slot; a stale one must not free another.
    if (instance().get() == this) instance().reset();  // deletes this: nothing may follow
}

void Stage::AddTouchTarget(const std::shared_ptr<GObject>& object) {
    if (!object) {
        Log::Warning("Stage.AddTouchTarget: no object; ignored");
        return;
    }
    RemoveTouchTarget(object.get());
    targets_.push_back(object);
}

void Stage::RemoveTouchTarget(const GObject* object) {
    std::erase_if(targets_, [object](const std::weak_ptr<GObject>& w) {
        const auto p = w.lock();
        return !p || p.get() == object;
    });
}

glm::vec2 Stage::pointerPosition() {
    const glm::vec2 pixels = Input::touchCount() > 0 ? Input::GetTouch(0).position : glm::vec2(Input::mousePosition());
    const float scale = UIContentScaler::inst().scaleFactor();
    // Screen pixels run up from the bottom, UI units down from the top.
    return glm::vec2(pixels.x, static_cast<float>(Screen::height()) - pixels.y) / (scale > 0 ? scale : 1.0f);
}

std::shared_ptr<GObject> Stage::touchTarget() const {
    const glm::vec2 at = pointerPosition();
    for (auto it = targets_.rbegin(); it != targets_.rend(); ++it) {
        auto p = it->lock();
        if (p && p->visible && p->touchable && p->Contains(at)) return p;
    }
    return nullptr;
}

}  // namespace kelm::engine::ui
