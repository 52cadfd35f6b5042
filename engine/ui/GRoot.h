#pragma once
// The UI root: its size is the screen in UI units (screen pixels over the scale factor),
// and it holds the windows it shows, the last shown on top.
#include <memory>
#include <vector>

namespace kelm::engine::ui {

class Window;

class GRoot {
public:
    static GRoot& inst();
    float width() const;
    float height() const;

    // What Window::Show, HideImmediately do. A window that no shared owner holds cannot be
    // kept by the root: logged and ignored.
    void ShowWindow(Window* window);
    void HideWindowImmediately(Window* window);
    const std::vector<std::shared_ptr<Window>>& windows() const { return windows_; }

private:
    std::vector<std::shared_ptr<Window>> windows_;
};

}  // namespace kelm::engine::ui
