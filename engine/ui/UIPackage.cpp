#include "engine/ui/UIPackage.h"

namespace kelm::engine::ui {

bool UIPackage::unloadBundleByPackage = false;
bool UIPackage::enhancedTextOutlineEffect = false;

}  // namespace kelm::engine::ui
