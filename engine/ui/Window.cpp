/*
 * Drives a window's life by handing shows and hides to the GRoot singleton, while this code guards
 * one-time initialisation, content pane replacement and teardown.
 */
#include "engine/ui/Window.h"

#include "engine/log/Log.h"
#include "engine/ui/GRoot.h"

namespace kelm::engine::ui {

void Window::set_contentPane(const std::shared_ptr<GComponent>& pane) {
    if (pane == contentPane_) return;
    if (auto old = std::move(contentPane_)) old->Dispose();
    contentPane_ = pane;
    if (pane) AddChild(pane);
}

void Window::Show() {
    if (isDisposed()) {
        Log::WarningF("Window.Show: '{0}' is disposed", name);
        return;
    }
    GRoot::inst().ShowWindow(this);
}

void Window::Hide() {
    if (showing_ && !isDisposed()) DoHideAnimation();
}

void Window::HideImmediately() { GRoot::inst().HideWindowImmediately(this); }

void Window::Init() {
    if (inited_ || isDisposed()) return;
    OnInit();
    // Set only after OnInit returns, so an OnInit that throws can be run again.
    inited_ = true;
}

void Window::MakeFullScreen() {
    const GRoot& root = GRoot::inst();
    SetSize(root.width(), root.height());
}

void Window::Dispose() {
    if (isDisposed()) return;
    // Holds a shared owner, if there is one, so that leaving the root can't free the window
    // halfway through.
    auto keep = weak_from_this().lock();
    HideImmediately();
    contentPane_.reset();
    GComponent::Dispose();
}

}  // namespace kelm::engine::ui
