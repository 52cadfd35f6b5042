#include "engine/ui/GRoot.h"

#include "engine/device/Screen.h"
#include "engine/ui/UIContentScaler.h"

namespace kelm::engine::ui {

GRoot& GRoot::inst() {
    static GRoot root;
    return root;
}

float GRoot::width() const { return static_cast<float>(Screen::width()) / UIContentScaler::inst().scaleFactor(); }
float GRoot::height() const { return static_cast<float>(Screen::height()) / UIContentScaler::inst().scaleFactor(); }

}  // namespace kelm::engine::ui
