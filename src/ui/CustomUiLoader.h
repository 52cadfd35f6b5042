#pragma once
// The UI image loader the start-up installs as the UI package's loader extension.
#include "engine/ui/UIObjectFactory.h"

namespace kelm::ui {

class CustomUiLoader : public engine::ui::GLoader {};

}  // namespace kelm::ui
