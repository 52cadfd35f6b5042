#include "engine/lua/LuaBarrier.h"

#include <string>

namespace kelm::engine::lua::detail {

namespace {

// The error of the barrier running on this thread, kept until it is raised.
struct PendingError {
    std::string message;
    bool addWhere = false;
};

PendingError& Pending() {
    thread_local PendingError pending;
    return pending;
}

}  // namespace

void StoreError(std::string_view prefix, std::string_view message, bool addWhere) noexcept {
    PendingError& p = Pending();
    p.message.assign(prefix.data(), prefix.size());
    p.message.append(message.data(), message.size());
    p.addWhere = addWhere;
}

int RaiseStored(lua_State* L) {
    // Nothing with a destructor lives in this frame: the longjmp skips no C++ code.
    const PendingError& p = Pending();
    if (p.addWhere) {
        luaL_where(L, 1);
        lua_pushlstring(L, p.message.data(), p.message.size());
        lua_concat(L, 2);
    } else {
        lua_pushlstring(L, p.message.data(), p.message.size());
    }
    return lua_error(L);
}

}  // namespace kelm::engine::lua::detail
