#pragma once
// The UI image loader the start-up installs as the UI package's loader extension: images
// that are not package items come from the content store. "null" shows nothing, "_name"
// asks for a sprite, anything else is a texture by asset path, kept in the resource
// manager's texture cache (the loader never releases it).
#include "engine/ui/GLoader.h"

namespace kelm::ui {

class CustomUiLoader : public engine::ui::GLoader {
protected:
    void LoadExternal() override;
};

}  // namespace kelm::ui
