#pragma once
// The UI root: its size is the screen in UI units (screen pixels over the scale factor).
namespace kelm::engine::ui {

class GRoot {
public:
    static GRoot& inst();
    float width() const;
    float height() const;
};

}  // namespace kelm::engine::ui
