#pragma once
// A player's finish action: a Lua function or a C++ action without arguments.
#include <exception>
#include <string>

#include "engine/log/Log.h"
#include "engine/lua/LuaCallback.h"

namespace kelm::audio {

using AudioAction = engine::lua::LuaCallback<>;

// Runs the action; one that raises is logged, so the caller's walk over players goes on.
inline void RunAction(const AudioAction& action, const char* who) {
    if (!action) return;
    const AudioAction keep = action;  // the action may replace itself on the player
    try {
        keep();
    } catch (const std::exception& e) {
        engine::Log::ErrorF("{0}: a finish action failed: {1}", who, e.what());
    } catch (...) {
        engine::Log::ErrorF("{0}: a finish action failed with an unknown exception", who);
    }
}

// The next play id of a class-wide counter: counts on as a 32-bit integer wraps, never 0
// (the id of a player that has not played).
inline int32_t NextPlayId(int32_t& counter) {
    counter = static_cast<int32_t>(static_cast<uint32_t>(counter) + 1u);
    if (counter == 0) counter = 1;
    return counter;
}

}  // namespace kelm::audio
