#include "ui/UiExports.h"

#include "engine/lua/LuaClass.h"
#include "ui/EmojiMgr.h"
#include "ui/UIMgr.h"
#include "ui/UiUtils.h"
#include "ui/UiWindowController.h"

namespace kelm::ui {

using engine::lua::LuaClass;
using engine::lua::LuaEnv;

namespace {

// Windows, the alert hook, the emoji table and the package members of UiUtils.
void RegisterUiWindowExports(LuaEnv& env) {
    LuaClass<UiUtils>(env, "UiUtils")
        .Static("AddPackage", &UiUtils::AddPackage)
        .Static("RemovePackage", &UiUtils::RemovePackage)
        .Static("ReplaceFont", &UiUtils::ReplaceFont)
        .Static("SetExtension", &UiUtils::SetExtension);
    LuaClass<UiWindowController, engine::ui::Window>(env, "UiWindowController")
        .Constructor([](const std::string& pkgName, const std::string& uiName, bool isFull) {
            return std::make_shared<UiWindowController>(pkgName, uiName, isFull);
        })
        .Constructor([](const std::string& pkgName, const std::string& uiName, bool isFull, bool isAdapter) {
            return std::make_shared<UiWindowController>(pkgName, uiName, isFull, isAdapter);
        })
        .Method("SetArgs", &UiWindowController::SetArgs)
        .Method("Dispose", [](UiWindowController& w) { w.Dispose(); })
        .Property("key", &UiWindowController::key, &UiWindowController::set_key)
        .Property("uiType", &UiWindowController::uiType, &UiWindowController::set_uiType)
        .Property("pkgName", &UiWindowController::pkgName)
        .Property("uiName", &UiWindowController::uiName)
        .Field("_luaTable", &UiWindowController::_luaTable);
    LuaClass<UIMgr>(env, "UIMgr")
        .StaticProperty("Ins", [] { return &UIMgr::Ins(); })
        .Field("tmp", &UIMgr::tmp)
        .Method("OpenAlert", &UIMgr::OpenAlert)
        .Method("aaa", &UIMgr::aaa);
    LuaClass<EmojiMgr>(env, "EmojiMgr")
        .Constructor<>()
        .Static("getInstance", &EmojiMgr::getInstance)
        .Static("Clear", &EmojiMgr::Clear)
        .Method("GetEmoji",
                [](const EmojiMgr& m) {
                    std::map<uint32_t, std::string> urls;
                    for (const auto& [key, emoji] : m.GetEmoji()) urls[key] = emoji.url;
                    return urls;
                })
        .Method("AddEmoji", &EmojiMgr::AddEmoji)
        .Method("GetEmojiByResName", &EmojiMgr::GetEmojiByResName)
        .Method("EmojiTo16String", &EmojiMgr::EmojiTo16String)
        .Method("TextInputAddEmoji", &EmojiMgr::TextInputAddEmoji);
}

}  // namespace

void RegisterUiExports(LuaEnv& env) {
    LuaClass<UiUtils>(env, "UiUtils")
        .Static("QuitGame", &UiUtils::QuitGame)
        .Static("GetSafeAreaY", &UiUtils::GetSafeAreaY)
        .Static("GetSafeAreaHeight", &UiUtils::GetSafeAreaHeight);
    RegisterUiWindowExports(env);
}

}  // namespace kelm::ui
