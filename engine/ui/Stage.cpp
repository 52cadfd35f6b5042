#include "engine/ui/Stage.h"

#include <memory>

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

}  // namespace kelm::engine::ui
