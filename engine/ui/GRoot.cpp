/*
 * Keeps the stack of shown windows and runs their show and hide steps. ShowWindow takes shared
 * ownership and runs Init, then either raises a window already in the stack or adds it and starts
 * its animation. HideWindowImmediately takes the window out and ends with OnHide.
 */
#include "engine/ui/GRoot.h"

#include <algorithm>

#include "engine/device/Screen.h"
#include "engine/log/Log.h"
#include "engine/ui/UIContentScaler.h"
#include "engine/ui/Window.h"

namespace kelm::engine::ui {

GRoot& GRoot::inst() {
    static GRoot root;
    return root;
}

// A screen 1920 pixels wide at a scale factor of 1.5 is 1280 units wide.
float GRoot::width() const { return static_cast<float>(Screen::width()) / UIContentScaler::inst().scaleFactor(); }
float GRoot::height() const { return static_cast<float>(Screen::height()) / UIContentScaler::inst().scaleFactor(); }

void GRoot::ShowWindow(Window* window) {
    if (!window || window->isDisposed()) return;
    auto held = std::static_pointer_cast<Window>(window->weak_from_this().lock());
    if (!held) {
        Log::ErrorF("GRoot.ShowWindow: window '{0}' has no shared owner; not shown", window->name);
        return;
    }
    window->Init();
    if (held->isDisposed()) return;  // OnInit may dispose it
    auto it = std::find(windows_.begin(), windows_.end(), held);
    // Already shown: it only moves to the top, so showing A turns A, B, C into B, C, A with no
    // second animation.
    if (it != windows_.end()) {
        windows_.erase(it);
        windows_.push_back(held);
        return;
    }
    windows_.push_back(held);
    held->showing_ = true;
    held->DoShowAnimation();
}

void GRoot::HideWindowImmediately(Window* window) {
    if (!window || !window->showing_) return;
    auto it = std::find_if(windows_.begin(), windows_.end(), [window](const auto& w) { return w.get() == window; });
    // The root may hold the last reference: the window lives until OnHide has run.
    std::shared_ptr<Window> held;
    if (it != windows_.end()) {
        held = std::move(*it);
        windows_.erase(it);
    }
    // Cleared before OnHide, so a hide called from within it returns at the guard above.
    window->showing_ = false;
    window->OnHide();
}

}  // namespace kelm::engine::ui
