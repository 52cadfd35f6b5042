/*
 * Makes kept references out of stack values and holds the slow paths of LuaRef, whose fast paths
 * are inline in the headers. FromStack stores a value in the Lua registry and gives its number to
 * a shared RefSlot, whose destructor only queues that number, with its generation, for release.
 * When an inline check fails, the throwing helpers here repeat the checks one by one to choose the
 * message. GetFieldFn and SetFieldFn are what Get and Set run under lua_pcall, so errors from
 * metamethods are caught there.
 */
#include "engine/lua/LuaRef.h"

#include "engine/log/Log.h"
#include "engine/lua/LuaClass.h"

namespace kelm::engine::lua {

namespace detail {

RefSlot::~RefSlot() {
    if (core) core->QueueRelease(ref, generation);
}

void ThrowUnusable(const RefSlot* slot, int slots, const char* what) {
    if (!slot) throw LuaException(std::string("attempt to ") + what + " a nil value");
    if (!slot->core->Alive(slot->generation)) throw LuaException("the Lua environment was disposed");
    lua_State* L = UsableState(*slot->core);
    CheckStack(L, slots + 1);
    throw LuaException("the Lua reference cannot be used");
}

void ThrowCallError(lua_State* L) {
    std::string message, traceback;
    if (lua_type(L, -1) == LUA_TTABLE) {
        // From the handler: {message, traceback}.
        size_t n = 0;
        lua_rawgeti(L, -1, 1);
        if (const char* m = lua_tolstring(L, -1, &n)) message.assign(m, n);
        lua_pop(L, 1);
        lua_rawgeti(L, -1, 2);
        if (const char* t = lua_tolstring(L, -1, &n)) traceback.assign(t, n);
        lua_pop(L, 1);
    } else if (const char* m = lua_tostring(L, -1)) {
        message = m;  // memory errors and errors inside the handler
    } else {
        message = "unknown Lua error";
    }
    // Both strings are copied by now; popping the table lets Lua collect the originals.
    lua_pop(L, 1);
    throw LuaException(std::move(message), std::move(traceback));
}

// Plain functions run under lua_pcall: nothing here has a destructor.
int GetFieldFn(lua_State* L) {
    // The stack is table, key: the lookup replaces the key with the value.
    lua_gettable(L, 1);
    return 1;
}

int SetFieldFn(lua_State* L) {
    lua_settable(L, 1);
    return 0;
}

void LogCallError(const char* what, bool skipped) noexcept {
    try {
        if (skipped)
            Log::WarningF("Lua call skipped: {0}", what);
        else
            Log::ErrorF("Lua call failed: {0}", what);
    } catch (...) {
    }
}

}  // namespace detail

LuaRef LuaRef::FromStack(lua_State* L, int idx) {
    const int type = lua_type(L, idx);
    if (type == LUA_TNIL || type == LUA_TNONE) return {};
    CheckStack(L, 1);
    lua_pushvalue(L, idx);
    // luaL_ref may grow the registry: a failed allocation must not jump over the caller.
    int ref = LUA_NOREF;
    detail::Protected(
        L, [&ref](lua_State* S) { ref = luaL_ref(S, LUA_REGISTRYINDEX); }, 0, 1);
    detail::EnvCore& core = detail::CoreOf(L);
    LuaRef out;
    try {
        out.slot_ = std::make_shared<detail::RefSlot>(core.shared_from_this(), ref, core.generation, type);
    } catch (...) {
        // No RefSlot took over the registry entry, so nothing else would give it back.
        core.QueueRelease(ref, core.generation);
        throw;
    }
    return out;
}

void LuaRef::ThrowUnpushable(lua_State* L) const {
    if (!slot_->core->Alive(slot_->generation)) throw LuaException("the Lua environment was disposed");
    if (&detail::CoreOf(L) != slot_->core.get())
        throw LuaException("a Lua reference cannot be used in another environment");
    CheckStack(L, 1);
    throw LuaException("the Lua reference cannot be used");
}

LuaRef LuaRef::GetFunction(std::string_view name) const {
    LuaValue v = Get<LuaValue>(name);
    // A missing field or another type gives an empty reference, not an error.
    return v.type() == LuaValue::Type::Function ? v.AsRef() : LuaRef();
}

}  // namespace kelm::engine::lua
