/*
 * Runs a window whose behaviour lives in a Lua instance table. The constructor creates that table
 * and looks up its hook functions once; OnInit builds and fits the content, then the show, hide
 * and dispose overrides forward to the stored hooks. Arguments given through SetArgs are kept and
 * reused on each show until they are set again. CallHook and CallOpenHook are the two ways into
 * Lua, and both stop doing anything once disposed_ is set.
 */
#include "ui/UiWindowController.h"

#include <stdexcept>

#include "engine/device/Application.h"
#include "engine/device/Screen.h"
#include "engine/log/Log.h"
#include "engine/lua/LuaClass.h"
#include "engine/ui/UIPackage.h"
#include "lua/LuaModule.h"
#include "ui/UiUtils.h"

namespace kelm::ui {

using engine::lua::LuaException;
using engine::lua::LuaRef;
using engine::lua::LuaValue;

namespace {

// "shop/Main" gives "Main", a name without a slash comes back whole, and one ending in a slash
// gives an empty string.
std::string LastSegment(const std::string& name) {
    const size_t slash = name.rfind('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

// iPhones keep a strip at the bottom for the home indicator.
constexpr float kIPhoneBottomInset = 40.0f;

}  // namespace

UiWindowController::UiWindowController(const std::string& pkgName, const std::string& uiName, bool isFull)
    : UiWindowController(pkgName, uiName, isFull, true) {}

// The full uiName picks the Lua module, while its last segment names the component. With pkgName
// "Shop" and uiName "sub/Main", the module is "UI/Shop/sub/Main" and the component is "Main" of
// package "Shop".
UiWindowController::UiWindowController(const std::string& pkgName, const std::string& uiName, bool isFull,
                                       bool isAdapter)
    : _pkgName(pkgName), _uiName(LastSegment(uiName)), _isFull(isFull), _isAdapter(isAdapter) {
    name = _uiName;
    const std::string path = "UI/" + pkgName + "/" + uiName;
    _luaTable = lua::LuaModule::Instance().CreateByNew(path, LuaValue(static_cast<engine::Object*>(this)));
    if (!_luaTable.IsTable())
        throw LuaException("UiWindowController " + path + ": New returned no instance table to read hooks from");
    // The hooks are read once, here. Replacing _luaTable later changes the instance CallHook
    // passes, but not which functions run. A hook the table lacks is nil and is skipped when its
    // moment comes.
    onInit_ = _luaTable.GetFunction("OnInit");
    onOpen_ = _luaTable.GetFunction("OnOpen");
    onClose_ = _luaTable.GetFunction("OnClose");
    doOpenAnim_ = _luaTable.GetFunction("DoOpenAnim");
    doCloseAnim_ = _luaTable.GetFunction("DoCloseAnim");
    onDispose_ = _luaTable.GetFunction("OnDispose");
    addComponent_ = _luaTable.GetFunction("AddComponent");
}

// The list starts with the instance as it is now, because CallWithList passes it on as it stands.
// It has to be set before the show that should see it; an empty args still leaves a list holding
// just the instance.
void UiWindowController::SetArgs(const std::vector<LuaValue>& args) {
    std::vector<LuaValue> list;
    list.reserve(args.size() + 1);
    list.push_back(LuaValue(_luaTable));
    list.insert(list.end(), args.begin(), args.end());
    _lastOnOpenArgs = std::move(list);
}

template <class... Args>
void UiWindowController::CallHook(const LuaRef& hook, const char* hookName, Args&&... args) {
    if (disposed_ || hook.IsNil()) return;
    if (!hook.IsValid() || !_luaTable.IsValid())
        throw LuaException(std::string("UiWindowController ") + _pkgName + "/" + _uiName + ": hook " + hookName +
                           " called after the Lua environment was disposed");
    hook.Call<void>(_luaTable, std::forward<Args>(args)...);
}

// Serves the two show hooks, which take the SetArgs list. That list already begins with the
// instance, so it is not added again.
void UiWindowController::CallOpenHook(const LuaRef& hook, const char* hookName) {
    // Without SetArgs the hook still gets its instance, as every method hook does.
    if (!_lastOnOpenArgs) return CallHook(hook, hookName);
    if (disposed_ || hook.IsNil()) return;
    if (!hook.IsValid())
        throw LuaException(std::string("UiWindowController ") + _pkgName + "/" + _uiName + ": hook " + hookName +
                           " called after the Lua environment was disposed");
    hook.CallWithList(*_lastOnOpenArgs);
}

void UiWindowController::FitSafeArea(engine::ui::GComponent& content) const {
    const float safeY = UiUtils::GetSafeAreaY();
    // Written as a negated comparison so that a NaN offset also leaves the content unfitted.
    if (!(safeY > 0) || !_isAdapter) return;
    const float left = engine::Screen::safeArea().x;
    // The offset is taken off the height and then becomes the top edge, so the bottom edge stays
    // put except on iPhones. A content height of 1334 with an offset of 44 gives 1290, or 1250 on
    // an iPhone.
    float height = content.height - safeY;
    if (engine::Application::platform() == engine::RuntimePlatform::IPhonePlayer) height -= kIPhoneBottomInset;
    content.SetSize(content.width - left, height);
    content.y = safeY;
}

// The order matters to scripts: the content is set and fitted first, then AddComponent runs for
// the matching children, then OnInit. OnInit can therefore use every child handed over and read
// the fitted size. Full screen is applied last.
void UiWindowController::OnInit() {
    auto made = engine::ui::UIPackage::CreateObject(_pkgName, _uiName);
    auto content = std::dynamic_pointer_cast<engine::ui::GComponent>(made);
    // The cast also fails when the package made an object that is not a component, so both cases
    // end in this error.
    if (!content) {
        const std::string text =
            "UiWindowController: package " + _pkgName + " has no component " + _uiName + " for the content";
        engine::Log::Error(text);
        throw std::runtime_error(text);
    }
    set_contentPane(content);
    FitSafeArea(*content);
    // A hook may change the children: walk the ones there were.
    const auto children = content->children();
    for (const auto& child : children) {
        // An AddComponent hook may dispose the window; the rest of the setup is then dropped.
        if (disposed_) return;
        if (child->name.starts_with("_"))
            CallHook(addComponent_, "AddComponent", child->name, static_cast<engine::Object*>(child.get()));
    }
    CallHook(onInit_, "OnInit");
    if (_isFull && !disposed_) MakeFullScreen();
}

// OnOpen follows as soon as DoOpenAnim returns; an animation the hook has merely started is not
// waited for.
void UiWindowController::DoShowAnimation() {
    CallOpenHook(doOpenAnim_, "DoOpenAnim");
    OnShown();
}

void UiWindowController::OnShown() { CallOpenHook(onOpen_, "OnOpen"); }

// The window is hidden as soon as the hook returns, so an animation started in DoCloseAnim gets no
// time on screen from here.
void UiWindowController::DoHideAnimation() {
    CallHook(doCloseAnim_, "DoCloseAnim");
    HideImmediately();
}

void UiWindowController::OnHide() { CallHook(onClose_, "OnClose"); }

void UiWindowController::Dispose() {
    if (disposed_) return;
    // Holds the window, when it is owned by a shared pointer, so that a hook dropping the last
    // reference cannot destroy it halfway through.
    auto keep = weak_from_this().lock();
    // OnDispose may raise: the window is disposed all the same, then the error goes on.
    std::exception_ptr error;
    try {
        CallHook(onDispose_, "OnDispose");
    } catch (...) {
        error = std::current_exception();
    }
    // Set only after OnDispose, because CallHook ignores hooks once it is true, and before
    // Window::Dispose, so that an OnHide raised from there no longer reaches Lua.
    disposed_ = true;
    _luaTable = LuaRef();
    onInit_ = onOpen_ = onClose_ = doOpenAnim_ = doCloseAnim_ = onDispose_ = addComponent_ = LuaRef();
    _lastOnOpenArgs.reset();
    Window::Dispose();
    if (error) std::rethrow_exception(error);
}

}  // namespace kelm::ui
