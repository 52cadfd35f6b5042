#include "engine/ui/GObject.h"

#include <algorithm>

#include "engine/ui/GComponent.h"

namespace kelm::engine::ui {

void GObject::SetSize(float w, float h) {
    width = std::max(0.0f, w);
    height = std::max(0.0f, h);
}

void GObject::SetAlpha(float a) { alpha = std::clamp(a, 0.0f, 1.0f); }

void GObject::RemoveFromParent() {
    if (auto p = parent_.lock()) p->RemoveChild(this);
}

void GObject::Dispose() {
    if (isDisposed()) return;
    // The parent may hold the last reference: keep this alive until the end.
    auto keep = weak_from_this().lock();
    MarkDestroyed();
    RemoveFromParent();
    luaPeer = lua::LuaRef();
}

}  // namespace kelm::engine::ui
