#pragma once
// Protected steps: how C++ code does what can raise a Lua error.
//
// In Lua 5.3 any allocation (a pushed string, a new table or userdata, luaL_ref) may
// run a collection step, and a script's finalizer that raises propagates from there,
// as does a failed allocation. Outside a protected call that error reaches the panic
// handler and aborts; inside a C function Lua called, it jumps over every C++ frame
// below the nearest pcall. So host code runs such calls inside Protected, which puts
// a lua_pcall between them and the caller's C++ objects: the error comes back here as
// a C++ exception and unwinds as one.
//
//   std::string text = ...;  // alive in this frame, above the pcall
//   Protected(L, [&](lua_State* S) { lua_pushlstring(S, text.data(), text.size()); }, 1);
#include <lua.hpp>

#include <exception>
#include <memory>
#include <type_traits>

#include "engine/lua/LuaError.h"

namespace kelm::engine::lua::detail {

// A Lua error a protected step caught: a barrier raises it again as it is.
class RaisedError : public LuaException {
public:
    using LuaException::LuaException;
};

struct StepFrame {
    void (*run)(void* step, lua_State* L);
    void* step;
    std::exception_ptr error;
};

int RunProtected(lua_State* L, StepFrame& frame, int args, int results);

// Runs step(S) inside lua_pcall on L's thread, with the `args` values on top of L's stack
// as S's stack 1..args (popped from L). Returns the number of values left on L: `results`
// of them, or all the step left on its stack for LUA_MULTRET. A Lua error throws
// RaisedError with its message; a C++ exception from the step is thrown again as it was.
// Inside the step nothing with a destructor may be alive across a call that can raise:
// keep such objects in the caller and reach them by reference.
template <class Step>
int Protected(lua_State* L, Step&& step, int results, int args = 0) {
    using S = std::remove_reference_t<Step>;
    StepFrame frame{[](void* s, lua_State* T) { (*static_cast<S*>(s))(T); },
                    const_cast<void*>(static_cast<const void*>(std::addressof(step))), nullptr};
    return RunProtected(L, frame, args, results);
}

}  // namespace kelm::engine::lua::detail
