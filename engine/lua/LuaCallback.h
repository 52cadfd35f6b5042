#pragma once
// A callback that host code keeps: made from a Lua function or from C++, called with
// Args. It keeps its identity through copies and across the Lua boundary: one made from a
// Lua function is the same callback whenever that function comes back, one made in C++
// is the same for all its copies and reaches Lua as one function. A Lua callback kept
// past its environment's disposal does nothing when called, with one warning.
//
//   std::vector<LuaCallback<int>> listeners;
//   LuaCallback<int>::AddOnce(listeners, cb);  // added twice counts once
//   LuaCallback<int>::CallShielded(listeners, "score", 10);
#include <lua.hpp>

#include <algorithm>
#include <exception>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/log/Log.h"
#include "engine/lua/LuaBarrier.h"
#include "engine/lua/LuaRef.h"
#include "engine/lua/LuaStack.h"

namespace kelm::engine::lua {

namespace detail {
// Logs, once per callback, that a Lua callback outlived its environment.
void WarnCallbackAfterDispose(bool& warned);
}  // namespace detail

template <class... Args>
class LuaCallback {
public:
    LuaCallback() = default;
    explicit LuaCallback(std::function<void(Args...)> fn) {
        if (!fn) return;
        auto state = std::make_shared<State>();
        state->fn = std::move(fn);
        state->key = state.get();
        state_ = std::move(state);
    }
    // A Lua function; identity follows the function. `key` is the function's address.
    LuaCallback(LuaRef function, const void* key) {
        if (function.IsNil()) return;
        auto state = std::make_shared<State>();
        state->lua = std::move(function);
        state->key = key;
        state_ = std::move(state);
    }

    explicit operator bool() const { return static_cast<bool>(state_); }
    bool operator==(const LuaCallback& other) const { return key() == other.key(); }
    const void* key() const { return state_ ? state_->key : nullptr; }
    // The Lua function it was made from; nil for C++ callbacks.
    const LuaRef& luaFunction() const {
        static const LuaRef none;
        return state_ ? state_->lua : none;
    }

    // Throws what the callback throws (a Lua error as LuaException).
    void operator()(Args... args) const {
        if (!state_) return;
        if (state_->fn) {
            state_->fn(args...);
        } else if (state_->lua.IsValid()) {
            state_->lua.template Call<void>(args...);
        } else {
            detail::WarnCallbackAfterDispose(state_->warned);
        }
    }

    // Calls every callback of the list in order; an error raised by one is logged and the
    // next is still called. `what` names the list in the log line.
    static void CallShielded(const std::vector<LuaCallback>& list, const char* what, Args... args) {
        const std::vector<LuaCallback> calls = list;  // a callback may change its list
        for (const LuaCallback& cb : calls) {
            try {
                cb(args...);
            } catch (const std::exception& e) {
                Log::Error(std::string(what) + " callback failed: " + e.what());
            } catch (...) {
                Log::Error(std::string(what) + " callback failed with an unknown exception");
            }
        }
    }
    // Adds cb unless the list holds it already; null is ignored.
    static void AddOnce(std::vector<LuaCallback>& list, const LuaCallback& cb) {
        if (!cb || std::find(list.begin(), list.end(), cb) != list.end()) return;
        list.push_back(cb);
    }
    static void Remove(std::vector<LuaCallback>& list, const LuaCallback& cb) {
        if (!cb) return;
        list.erase(std::remove(list.begin(), list.end(), cb), list.end());
    }

private:
    struct State {
        std::function<void(Args...)> fn;
        LuaRef lua;
        const void* key = nullptr;
        mutable bool warned = false;
    };
    std::shared_ptr<const State> state_;
};

namespace detail {

// Pushes the weak table from a C++ callback's identity to the one Lua function that
// stands for it while Lua keeps that function.
void PushCallbackClosures(lua_State* L);

template <class... Args, size_t... I>
void CallWithArguments(lua_State* L, const LuaCallback<Args...>& cb, std::index_sequence<I...>) {
    (void)L;  // unused for callbacks without arguments
    std::tuple<std::decay_t<Args>...> args{Stack<std::decay_t<Args>>::Get(L, static_cast<int>(I) + 1)...};
    cb(std::get<I>(args)...);
}

template <class... Args>
int CallbackBody(lua_State* L) {
    const auto* cb = static_cast<const LuaCallback<Args...>*>(lua_touserdata(L, lua_upvalueindex(1)));
    if (!cb) return 0;
    const LuaCallback<Args...> copy = *cb;  // the call may drop the last Lua reference
    CallWithArguments(L, copy, std::index_sequence_for<Args...>{});
    return 0;
}

template <class... Args>
int CallbackClosure(lua_State* L) {
    return ExceptionBarrier<&CallbackBody<Args...>>(L);
}

template <class... Args>
int DestroyCallbackBox(lua_State* L) {
    // Only boxes carry this finalizer: their metatable is set from C and hidden from scripts.
    if (auto* cb = static_cast<LuaCallback<Args...>*>(lua_touserdata(L, 1))) cb->~LuaCallback<Args...>();
    return 0;
}

}  // namespace detail

// Lua functions cross as callbacks; C++ callbacks cross as one Lua function each.
template <class... Args>
struct LuaType<LuaCallback<Args...>> {
    using Callback = LuaCallback<Args...>;
    static constexpr bool kValue = true;

    static void Push(lua_State* L, const Callback& cb) {
        if (!cb) {
            lua_pushnil(L);
            return;
        }
        if (!cb.luaFunction().IsNil()) {
            cb.luaFunction().Push(L);
            return;
        }
        CheckStack(L, 4);
        detail::PushCallbackClosures(L);
        if (lua_rawgetp(L, -1, cb.key()) == LUA_TFUNCTION) {
            lua_remove(L, -2);
            return;
        }
        lua_pop(L, 1);
        // The copy is made once the userdata has its finalizer: any allocation before may raise.
        void* mem = lua_newuserdata(L, sizeof(Callback));
        BoxMetatable(L);
        lua_setmetatable(L, -2);
        new (mem) Callback(cb);
        lua_pushcclosure(L, &detail::CallbackClosure<Args...>, 1);
        lua_pushvalue(L, -1);
        lua_rawsetp(L, -3, cb.key());
        lua_remove(L, -2);
    }

    static Callback Get(lua_State* L, int idx) {
        if (lua_isnoneornil(L, idx)) return {};
        if (lua_type(L, idx) != LUA_TFUNCTION) ThrowExpected(L, idx, "function");
        idx = lua_absindex(L, idx);
        if (lua_tocfunction(L, idx) == &detail::CallbackClosure<Args...> && lua_getupvalue(L, idx, 1)) {
            // The closure is this argument list's own, so its upvalue is this kind of box.
            const auto* box = static_cast<const Callback*>(lua_touserdata(L, -1));
            Callback cb = box ? *box : Callback();
            lua_pop(L, 1);
            if (cb) return cb;
        }
        return Callback(LuaRef::FromStack(L, idx), lua_topointer(L, idx));
    }

    static int Score(lua_State* L, int idx) {
        const int t = lua_type(L, idx);
        return t == LUA_TFUNCTION ? 3 : (t == LUA_TNIL || t == LUA_TNONE ? 1 : 0);
    }

private:
    // One metatable per argument list: its finalizer destroys that type of box.
    static void BoxMetatable(lua_State* L) {
        lua_rawgetp(L, LUA_REGISTRYINDEX, reinterpret_cast<const void*>(&detail::DestroyCallbackBox<Args...>));
        if (lua_istable(L, -1)) return;
        lua_pop(L, 1);
        lua_createtable(L, 0, 2);
        lua_pushcfunction(L, &detail::DestroyCallbackBox<Args...>);
        lua_setfield(L, -2, "__gc");
        lua_pushliteral(L, "LuaCallback");
        lua_setfield(L, -2, "__metatable");
        lua_pushvalue(L, -1);
        lua_rawsetp(L, LUA_REGISTRYINDEX, reinterpret_cast<const void*>(&detail::DestroyCallbackBox<Args...>));
    }
};

}  // namespace kelm::engine::lua
