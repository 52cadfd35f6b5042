#pragma once
// Running snippets in a test environment.
#include <string>

#include "engine/lua/LuaClass.h"
#include "engine/lua/LuaEnv.h"

namespace kelm::test {

// The chunk's first result (nil when it returns none).
inline engine::lua::LuaValue FirstResult(engine::lua::LuaEnv& env, const std::string& code) {
    auto r = env.DoString(code);
    return r.empty() ? engine::lua::LuaValue() : r[0];
}

// The message of the error the chunk raises (empty when it runs).
inline std::string ErrorOf(engine::lua::LuaEnv& env, const std::string& code) {
    try {
        env.DoString(code);
    } catch (const engine::lua::LuaException& e) {
        return e.message();
    }
    return "";
}

}  // namespace kelm::test
