#pragma once
// Holder of the alert hook the game code installs: OpenAlert calls it.
#include <string>

#include "engine/lua/LuaCallback.h"
#include "engine/lua/LuaRef.h"

namespace kelm::ui {

class UIMgr {
public:
    // Made on first use; lives for the process.
    static UIMgr& Ins();

    // The alert hook, a function (descTxt, extraTxt, callback).
    engine::lua::LuaRef tmp;

    // Raises when no hook is installed, or when its Lua environment has gone.
    void OpenAlert(const std::string& descTxt, const std::string& extraTxt, const engine::lua::LuaCallback<>& cb);
    // Test entry: the hook gets "1", "2" and a callback that logs the error "1111".
    void aaa();
};

}  // namespace kelm::ui
