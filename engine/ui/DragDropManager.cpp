#include "engine/ui/DragDropManager.h"

#include <memory>

namespace kelm::engine::ui {
namespace {

std::unique_ptr<DragDropManager>& instance() {
    static std::unique_ptr<DragDropManager> p;
    return p;
}
int g_made = 0;

}  // namespace

DragDropManager::DragDropManager() : serial_(++g_made) {}

DragDropManager& DragDropManager::inst() {
    if (!instance()) instance().reset(new DragDropManager());
    return *instance();
}

void DragDropManager::StartDrag(std::string iconUrl) {
    iconUrl_ = std::move(iconUrl);
    dragging_ = true;
}

void DragDropManager::Cancel() {
    dragging_ = false;
    iconUrl_.clear();
}

void DragDropManager::Dispose() {
    Cancel();
    // Only the live instance owns the slot; a stale one must not free another.
    if (instance().get() == this) instance().reset();  // deletes this: nothing may follow
}

}  // namespace kelm::engine::ui
