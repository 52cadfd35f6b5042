#pragma once
// The one drag-and-drop in progress, if any. Dispose drops the instance; inst() then makes a
// fresh one, so references taken before Dispose must not be used after it.
#include <string>

namespace kelm::engine::ui {

class DragDropManager {
public:
    static DragDropManager& inst();
    // Begins dragging the icon at the URL, replacing any drag in progress.
    void StartDrag(std::string iconUrl);
    bool dragging() const { return dragging_; }
    const std::string& iconUrl() const { return iconUrl_; }
    // Ends a drag in progress without a drop; nothing to do when idle.
    void Cancel();
    void Dispose();
    // Counts instances made, so a fresh one can be told apart.
    int serial() const { return serial_; }

private:
    DragDropManager();
    std::string iconUrl_;
    bool dragging_ = false;
    int serial_;
};

}  // namespace kelm::engine::ui
