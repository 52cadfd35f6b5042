/*
 * Passes alert requests on to a Lua function held by one process-wide instance, checking the hook
 * before each call.
 */
#include "ui/UIMgr.h"

#include "engine/log/Log.h"
#include "engine/lua/LuaClass.h"

namespace kelm::ui {

using engine::lua::LuaException;

UIMgr& UIMgr::Ins() {
    static UIMgr instance;
    return instance;
}

void UIMgr::OpenAlert(const std::string& descTxt, const std::string& extraTxt, const engine::lua::LuaCallback<>& cb) {
    // Nil is tested first, so a hook that was not set and one whose environment has gone give
    // different messages.
    if (tmp.IsNil()) throw LuaException("UIMgr.OpenAlert: no alert hook (tmp) is installed");
    if (!tmp.IsValid()) throw LuaException("UIMgr.OpenAlert: the alert hook's Lua environment was disposed");
    tmp.Call<void>(descTxt, extraTxt, cb);
}

void UIMgr::aaa() {
    OpenAlert("1", "2", engine::lua::LuaCallback<>([] { engine::Log::Error("1111"); }));
}

}  // namespace kelm::ui
