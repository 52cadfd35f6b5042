#include "ui/UiUtils.h"

#include "engine/Application.h"
#include "engine/Log.h"

namespace kelm::ui {

void UiUtils::QuitGame() {
    engine::Log::Info("UiUtils.QuitGame");
    engine::Application::Quit();
}

}  // namespace kelm::ui
