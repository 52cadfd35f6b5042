#include "engine/ui/UIPackage.h"

namespace kelm::engine::ui {

bool UIPackage::unloadBundleByPackage = true;
bool UIPackage::branchEnabled = false;

}  // namespace kelm::engine::ui
