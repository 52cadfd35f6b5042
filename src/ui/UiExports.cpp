/*
 * Binds the UI helpers, curves, windows, alert hook and emoji table to a Lua environment.
 * RegisterUiExports is the entry and hands the window, alert and emoji classes to a helper at its
 * end. Where a C++ type does not suit a script, a small lambda or function converts it: the
 * console list crosses as a vector, and curves cross as weak handles although the models own them
 * by shared pointer. Sequences made this way are copies, so a script changes the C++ side only by
 * assigning a whole list or calling a method.
 */
#include "ui/UiExports.h"

#include <list>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/lua/LuaClass.h"
#include "ui/ChatViewAdaptMobileKeyBoard.h"
#include "ui/EmojiMgr.h"
#include "ui/UIAniCurve.h"
#include "ui/UIAniCurveModel.h"
#include "ui/UIMgr.h"
#include "ui/UiUtils.h"
#include "ui/UiWindowController.h"

namespace kelm::ui {

using engine::Ref;
using engine::lua::LuaClass;
using engine::lua::LuaEnv;

namespace {
// The console crosses as a sequence, newest first.
std::vector<std::string> ConsoleLines() { return {UiUtils::linkList.begin(), UiUtils::linkList.end()}; }

// A null entry becomes an empty handle and is not dropped, so positions in the result match those
// in the model's list.
std::vector<Ref<UIAniCurve>> CurveRefs(const UIAniCurveModel::CurveList& list) {
    std::vector<Ref<UIAniCurve>> out;
    for (const auto& curve : list) out.emplace_back(curve.get());
    return out;
}

// Curves given by a script are shared with their models, not copied.
UIAniCurveModel::CurveList SharedCurves(const std::vector<Ref<UIAniCurve>>& refs) {
    UIAniCurveModel::CurveList out;
    for (const auto& ref : refs) {
        UIAniCurve* curve = ref.Get();
        // Thrown before the caller assigns anything: one dead handle in a list of ten leaves the
        // model's old list in place.
        if (!curve) throw std::runtime_error("UIAniCurveModel.curveList: a curve is missing or destroyed");
        // Needs a curve already owned by a shared_ptr, as FromJson makes them; for any other
        // object shared_from_this throws std::bad_weak_ptr.
        out.push_back(curve->shared_from_this());
    }
    return out;
}

// Windows, the alert hook and the emoji table.
void RegisterUiWindowExports(LuaEnv& env) {
    // The two constructors differ in their number of arguments. pkgName and uiName have a getter
    // only, so a script can read but not change them, unlike key and uiType.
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
    // Ins passes a plain pointer because the instance is static and nobody has to own it. tmp is
    // bound as a field so that scripts can install the hook OpenAlert calls.
    LuaClass<UIMgr>(env, "UIMgr")
        .StaticProperty("Ins", [] { return &UIMgr::Ins(); })
        .Field("tmp", &UIMgr::tmp)
        .Method("OpenAlert", &UIMgr::OpenAlert)
        .Method("aaa", &UIMgr::aaa);
    // getInstance passes a shared pointer, so a script that holds the manager can go on using it
    // after Clear. An object made through the constructor installs its own table in the UI
    // configuration but does not become the one getInstance returns.
    LuaClass<EmojiMgr>(env, "EmojiMgr")
        .Constructor<>()
        .Static("getInstance", &EmojiMgr::getInstance)
        .Static("Clear", &EmojiMgr::Clear)
        .Method("GetEmoji",
                [](const EmojiMgr& m) {
                    // A new map of code point to URL for each call; changing it in a script does
                    // not touch the table, which is filled through AddEmoji.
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
    // GetConsole and linkList both read through ConsoleLines, so a script gets a snapshot that
    // later messages do not alter.
    LuaClass<UiUtils>(env, "UiUtils")
        .Static("QuitGame", &UiUtils::QuitGame)
        .Static("GetSafeAreaY", &UiUtils::GetSafeAreaY)
        .Static("GetSafeAreaHeight", &UiUtils::GetSafeAreaHeight)
        .Static("AddPackage", &UiUtils::AddPackage)
        .Static("RemovePackage", &UiUtils::RemovePackage)
        .Static("ReplaceFont", &UiUtils::ReplaceFont)
        .Static("SetExtension", &UiUtils::SetExtension)
        .Static("StartLogConsole", &UiUtils::StartLogConsole)
        .Static("GetConsole", &ConsoleLines)
        .StaticProperty("logMaxCount", [] { return UiUtils::logMaxCount; })
        .StaticProperty("linkList", &ConsoleLines, [](const std::vector<std::string>& lines) {
            // Takes the lines in the order given, so they should come newest first: the log
            // listener adds at the front and trims at the back. No trimming to logMaxCount happens
            // here.
            UiUtils::linkList.assign(lines.begin(), lines.end());
        });
    // The two platform functions answer in pixels, GetKeyBoardHeight in UI units; a script must
    // not mix them.
    LuaClass<ChatViewAdaptMobileKeyBoard>(env, "ChatViewAdaptMobileKeyBoard")
        .StaticProperty("RESOULUTION_HEIGHT", [] { return ChatViewAdaptMobileKeyBoard::RESOULUTION_HEIGHT; })
        .Static("GetKeyBoardHeight", &ChatViewAdaptMobileKeyBoard::GetKeyBoardHeight)
        .Static("AndroidGetKeyboardHeight", &ChatViewAdaptMobileKeyBoard::AndroidGetKeyboardHeight)
        .Static("IOSGetKeyboardHeight", &ChatViewAdaptMobileKeyBoard::IOSGetKeyboardHeight);

    LuaClass<UIAniCurve, engine::DataAsset>(env, "UIAniCurve")
        .Namespace("UiExtend")
        .Field("curveName", &UIAniCurve::curveName)
        .Field("curve", &UIAniCurve::curve);
    // curveList and _curveList expose the same member. Reading curveList turns an unset list into
    // an empty one, whereas _curveList shows the unset state as nil.
    LuaClass<UIAniCurveModel, engine::DataAsset>(env, "UIAniCurveModel")
        .Namespace("UiExtend")
        .StaticProperty("Instance", [] { return Ref<UIAniCurveModel>(UIAniCurveModel::Instance()); })
        .StaticProperty("path", [] { return UIAniCurveModel::path; })
        .Method("GetCurve",
                [](UIAniCurveModel& m, const std::string& name) { return Ref<UIAniCurve>(m.GetCurve(name)); })
        .Property(
            "curveList", [](UIAniCurveModel& m) { return CurveRefs(m.curveList()); },
            [](UIAniCurveModel& m, const std::vector<Ref<UIAniCurve>>& list) { m.set_curveList(SharedCurves(list)); })
        .Property("curveIndex", &UIAniCurveModel::curveIndex, &UIAniCurveModel::set_curveIndex)
        .Field("_curveIndex", &UIAniCurveModel::_curveIndex)
        .Property(
            "_curveList",
            [](UIAniCurveModel& m) -> std::optional<std::vector<Ref<UIAniCurve>>> {
                // Reads the member directly, since going through curveList() would set it and lose
                // the difference.
                if (!m._curveList) return std::nullopt;
                return CurveRefs(*m._curveList);
            },
            [](UIAniCurveModel& m, const std::optional<std::vector<Ref<UIAniCurve>>>& list) {
                // Assigning nil unsets the list again; an empty table sets a list without curves.
                if (list)
                    m._curveList = SharedCurves(*list);
                else
                    m._curveList.reset();
            })
        .Method("SaveObject", &UIAniCurveModel::SaveObject)
        .Method("DeleteCurveFile", &UIAniCurveModel::DeleteCurveFile);
    RegisterUiWindowExports(env);
}

}  // namespace kelm::ui
