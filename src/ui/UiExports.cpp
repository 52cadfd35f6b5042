#include "ui/UiExports.h"

#include "engine/lua/LuaClass.h"
#include "ui/UiUtils.h"

namespace kelm::ui {

using engine::lua::LuaClass;
using engine::lua::LuaEnv;

void RegisterUiExports(LuaEnv& env) {
    LuaClass<UiUtils>(env, "UiUtils")
        .Static("QuitGame", &UiUtils::QuitGame)
        .Static("GetSafeAreaY", &UiUtils::GetSafeAreaY)
        .Static("GetSafeAreaHeight", &UiUtils::GetSafeAreaHeight);
}

}  // namespace kelm::ui
