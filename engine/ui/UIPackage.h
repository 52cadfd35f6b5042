#pragma once
// UI package core, headless: only the parts start-up and restart touch.
// This header gathers the pieces; each lives in its own file.
#include "engine/ui/DragDropManager.h"
#include "engine/ui/GRoot.h"
#include "engine/ui/GTween.h"
#include "engine/ui/Stage.h"
#include "engine/ui/UIContentScaler.h"
#include "engine/ui/UIObjectFactory.h"

namespace kelm::engine::ui {

class UIPackage {
public:
    // Whether a package unloads the asset bundles it came from when it is removed.
    static bool unloadBundleByPackage;
    // Whether text outlines use the enhanced (multi-pass) effect.
    static bool enhancedTextOutlineEffect;
};

}  // namespace kelm::engine::ui
