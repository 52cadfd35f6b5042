#pragma once
// A window: a component shown on the UI root with a content pane. Subclasses hook its
// moments: OnInit once before the first show, DoShowAnimation on every show (the default
// calls OnShown), DoHideAnimation on every hide (the default hides at once), and OnHide
// once it has left the screen.
#include <memory>

#include "engine/ui/GComponent.h"

namespace kelm::engine::ui {

class Window : public GComponent {
public:
    GComponent* contentPane() const { return contentPane_.get(); }
    // Replaces the content pane (the old one is disposed); null clears it.
    void set_contentPane(const std::shared_ptr<GComponent>& pane);

    // Puts the window on the UI root: initialises it the first time, then runs the show
    // animation. Showing a window that is showing only brings it to the top.
    void Show();
    // Runs the hide animation of a window that is showing; nothing otherwise.
    void Hide();
    // Takes the window off the root now and runs OnHide.
    void HideImmediately();
    bool isShowing() const { return showing_; }

    // Runs OnInit unless it has completed before.
    void Init();
    bool inited() const { return inited_; }

    // The size of the UI root.
    void MakeFullScreen();

    // Hides the window at once, then disposes it with its content.
    void Dispose() override;

protected:
    virtual void OnInit() {}
    virtual void OnShown() {}
    virtual void OnHide() {}
    virtual void DoShowAnimation() { OnShown(); }
    virtual void DoHideAnimation() { HideImmediately(); }

private:
    friend class GRoot;
    std::shared_ptr<GComponent> contentPane_;
    bool inited_ = false;
    bool showing_ = false;
};

}  // namespace kelm::engine::ui
