#include "ui/UiUtils.h"

#include "engine/device/Application.h"
#include "engine/log/Log.h"

namespace kelm::ui {

void UiUtils::QuitGame() {
    engine::Log::Info("UiUtils.QuitGame");
    engine::Application::Quit();
}

}  // namespace kelm::ui
