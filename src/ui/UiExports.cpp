#include "ui/UiExports.h"

#include <list>
#include <string>
#include <vector>

#include "engine/lua/LuaClass.h"
#include "ui/ChatViewAdaptMobileKeyBoard.h"
#include "ui/UiUtils.h"

namespace kelm::ui {

using engine::lua::LuaClass;
using engine::lua::LuaEnv;

namespace {
// The console crosses as a sequence, newest first.
std::vector<std::string> ConsoleLines() { return {UiUtils::linkList.begin(), UiUtils::linkList.end()}; }
}  // namespace

void RegisterUiExports(LuaEnv& env) {
    LuaClass<UiUtils>(env, "UiUtils")
        .Static("QuitGame", &UiUtils::QuitGame)
        .Static("GetSafeAreaY", &UiUtils::GetSafeAreaY)
        .Static("GetSafeAreaHeight", &UiUtils::GetSafeAreaHeight)
        .Static("StartLogConsole", &UiUtils::StartLogConsole)
        .Static("GetConsole", &ConsoleLines)
        .StaticProperty("logMaxCount", [] { return UiUtils::logMaxCount; })
        .StaticProperty("linkList", &ConsoleLines, [](const std::vector<std::string>& lines) {
            UiUtils::linkList.assign(lines.begin(), lines.end());
        });
    LuaClass<ChatViewAdaptMobileKeyBoard>(env, "ChatViewAdaptMobileKeyBoard")
        .StaticProperty("RESOULUTION_HEIGHT", [] { return ChatViewAdaptMobileKeyBoard::RESOULUTION_HEIGHT; })
        .Static("GetKeyBoardHeight", &ChatViewAdaptMobileKeyBoard::GetKeyBoardHeight)
        .Static("AndroidGetKeyboardHeight", &ChatViewAdaptMobileKeyBoard::AndroidGetKeyboardHeight)
        .Static("IOSGetKeyboardHeight", &ChatViewAdaptMobileKeyBoard::IOSGetKeyboardHeight);
}

}  // namespace kelm::ui
