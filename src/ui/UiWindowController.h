#pragma once
// The window Lua opens for a screen: its content is a component of a UI package, fitted into
// the safe area, and its moments go to the instance of the Lua class module
// "UI/<package>/<name>" (made with the controller as target).
//
// Hooks, each called with the instance first: "AddComponent"(name, child) for every direct
// child of the content whose name starts with "_", then "OnInit", once; "DoOpenAnim" and
// "OnOpen" on every show (with the arguments of SetArgs); "DoCloseAnim" before a hide,
// "OnClose" once the window has left the screen; "OnDispose" on Dispose, after which no Lua
// function is called.
#include <optional>
#include <string>
#include <vector>

#include "engine/lua/LuaRef.h"
#include "engine/lua/LuaValue.h"
#include "engine/ui/Window.h"

namespace kelm::ui {

class UiWindowController : public engine::ui::Window {
public:
    UiWindowController(const std::string& pkgName, const std::string& uiName, bool isFull);
    UiWindowController(const std::string& pkgName, const std::string& uiName, bool isFull, bool isAdapter);

    // The instance table; Lua may read and replace it.
    engine::lua::LuaRef _luaTable;

    // "DoOpenAnim" and "OnOpen" then receive the instance followed by these values.
    void SetArgs(const std::vector<engine::lua::LuaValue>& args);

    const std::string& key() const { return _key; }
    void set_key(const std::string& value) { _key = value; }
    int uiType() const { return _uiType; }
    void set_uiType(int value) { _uiType = value; }
    const std::string& pkgName() const { return _pkgName; }
    const std::string& uiName() const { return _uiName; }

    void Dispose() override;

protected:
    void OnInit() override;
    void OnShown() override;
    void OnHide() override;
    void DoShowAnimation() override;
    void DoHideAnimation() override;

private:
    // Calls the hook with the instance first, then args; nothing for a hook the instance
    // lacks or after Dispose. Throws when the Lua environment has gone.
    template <class... Args>
    void CallHook(const engine::lua::LuaRef& hook, const char* name, Args&&... args);
    void CallOpenHook(const engine::lua::LuaRef& hook, const char* name);
    void FitSafeArea(engine::ui::GComponent& content) const;

    engine::lua::LuaRef onInit_, onOpen_, onClose_, doOpenAnim_, doCloseAnim_, onDispose_, addComponent_;
    std::string _pkgName;
    std::string _uiName;
    bool _isFull;
    bool _isAdapter;
    std::optional<std::vector<engine::lua::LuaValue>> _lastOnOpenArgs;
    std::string _key;
    int _uiType = 0;
    bool disposed_ = false;
};

}  // namespace kelm::ui
