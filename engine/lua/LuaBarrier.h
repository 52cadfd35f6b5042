#pragma once
// The one exception barrier of the binding: every C function the host gives Lua
// (exported classes, the "pb" and "sqlite" modules, the host's own closures) runs
// its body through ExceptionBarrier.
//
// Lua is built as C here, so its errors are longjmps: one raised while C++ objects
// are alive would skip their destructors. A body therefore never raises itself. It
// throws a C++ exception, or returns kRaiseTop with the error value pushed, and the
// barrier raises the Lua error once the body and all its locals are finished. What a
// body pushes or allocates while it holds C++ objects goes through a protected step
// (LuaProtected.h), whose Lua error comes back as RaisedError and is raised as it was.
//
//   int LoadBody(lua_State* L) { ... throw std::runtime_error("..."); ... }
//   lua_pushcfunction(L, &ExceptionBarrier<&LoadBody>);
#include <lua.hpp>

#include <exception>
#include <string_view>

#include "engine/lua/LuaError.h"
#include "engine/lua/LuaProtected.h"

namespace kelm::engine::lua {

// A body returns this, with the error value on top of the stack, to raise that value as it is.
inline constexpr int kRaiseTop = -1;

// How a barrier words a C++ exception as the Lua error. A module words its own by
// deriving and hiding members. By default the message follows the calling Lua line
// ("chunk:3: "), as luaL_error writes it, except the message of a LuaException that
// carries a traceback: that one came from running Lua and is raised as it is.
struct BarrierWording {
    // Put the calling Lua line first.
    static constexpr bool kWhere = true;
    // Put before every message (after the line).
    static constexpr std::string_view kPrefix = {};
    // The message for an exception that is not a std::exception.
    static constexpr std::string_view kUnknown = "unknown C++ exception";
};

namespace detail {
// Keeps the error for RaiseStored; called from the barrier's handlers.
void StoreError(std::string_view prefix, std::string_view message, bool addWhere) noexcept;
// Raises the kept error. Nothing with a destructor lives in its frame or the barrier's.
int RaiseStored(lua_State* L);
}  // namespace detail

// The C function Lua sees for a body that may throw.
template <int (*Body)(lua_State*), class Wording = BarrierWording>
int ExceptionBarrier(lua_State* L) {
    int results = kRaiseTop;
    bool thrown = true;
    try {
        results = Body(L);
        thrown = false;
    } catch (const detail::RaisedError& e) {
        detail::StoreError({}, e.message(), false);
    } catch (const LuaException& e) {
        detail::StoreError(Wording::kPrefix, e.message(), Wording::kWhere && e.traceback().empty());
    } catch (const std::exception& e) {
        detail::StoreError(Wording::kPrefix, e.what(), Wording::kWhere);
    } catch (...) {
        detail::StoreError(Wording::kPrefix, Wording::kUnknown, Wording::kWhere);
    }
    if (thrown) return detail::RaiseStored(L);
    if (results == kRaiseTop) return lua_error(L);
    return results;
}

}  // namespace kelm::engine::lua
