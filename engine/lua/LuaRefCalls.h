#pragma once
// Calls from C++ into Lua: the templated members of LuaRef (Call, TryCall, Get, Set)
// and LuaValue (As), and what they share with LuaEnv::DoString. Arguments and
// results convert through the stack traits (LuaStack.h).
//
// Every push that can allocate (strings, objects, tables) runs in a protected step
// (LuaProtected.h) before the call's own lua_pcall, so a raising finalizer or a failed
// allocation is a LuaException at the caller, never an abort. Reading results back
// never raises: strings are copied, numbers formatted here, references made in a step.
#include <string>
#include <thread>
#include <tuple>
#include <type_traits>
#include <utility>

#include "engine/lua/LuaEnv.h"
#include "engine/lua/LuaError.h"
#include "engine/lua/LuaProtected.h"
#include "engine/lua/LuaRef.h"
#include "engine/lua/LuaStack.h"
#include "engine/lua/LuaValue.h"

namespace kelm::engine::lua {

namespace detail {

// The state of the environment, on the main thread; throws LuaException after dispose.
lua_State* UsableState(const EnvCore& core);

[[noreturn]] void ThrowUnusable(const RefSlot* slot, int slots, const char* what);
[[noreturn]] void ThrowCallError(lua_State* L);

// The state a reference can be used on now, with room for `slots` values, and its
// current top; throws LuaException for nil, after dispose and off the main thread.
// `what` is "call" or "index". Inline: this is the path of every per-frame hook.
inline lua_State* StateFor(const RefSlot* slot, int slots, const char* what, int& top) {
    if (slot && slot->core->Alive(slot->generation) && std::this_thread::get_id() == slot->core->mainThread) {
        lua_State* L = slot->core->L;
        top = lua_gettop(L);
        // The host level and every C frame have LUA_MINSTACK slots: most calls need no check.
        // One more than asked, for reading an error back.
        if (top + slots + 1 <= LUA_MINSTACK || lua_checkstack(L, slots + 1)) return L;
    }
    ThrowUnusable(slot, slots, what);
}
lua_State* StateForValue(const LuaValue& value);
// A light C function: pushing it costs less than a registry lookup.
inline void PushHandler(lua_State* L) { lua_pushcfunction(L, CoreOf(L).handler); }
// lua_pcall with the handler at `handler`; a failure throws LuaException.
inline void PCall(lua_State* L, int handler, int nargs, int nresults) {
    if (lua_pcall(L, nargs, nresults, handler) != LUA_OK) ThrowCallError(L);
}
LuaResults CollectResults(lua_State* L, int first);
int GetFieldFn(lua_State* L);
int SetFieldFn(lua_State* L);
void LogCallError(const char* what, bool skipped) noexcept;

template <class R>
R Result(lua_State* L, int idx, int number) {
    try {
        return Stack<R>::Get(L, idx);
    } catch (const TypeMismatch& e) {
        throw LuaException("bad result #" + std::to_string(number) + " from Lua (" + e.message() + ")");
    }
}

template <class Tuple, size_t... I>
Tuple ResultTuple(lua_State* L, int first, std::index_sequence<I...>) {
    return Tuple{Result<std::tuple_element_t<I, Tuple>>(L, first + static_cast<int>(I), static_cast<int>(I) + 1)...};
}

template <class R>
constexpr int ResultCount() {
    if constexpr (std::is_void_v<R>)
        return 0;
    else if constexpr (std::is_same_v<R, LuaResults>)
        return LUA_MULTRET;
    else if constexpr (kIsTuple<R>)
        return static_cast<int>(std::tuple_size_v<R>);
    else
        return 1;
}

template <class R>
R TakeResults(lua_State* L, int first) {
    if constexpr (std::is_void_v<R>)
        return;
    else if constexpr (std::is_same_v<R, LuaResults>)
        return CollectResults(L, first);
    else if constexpr (kIsTuple<R>)
        return ResultTuple<R>(L, first, std::make_index_sequence<std::tuple_size_v<R>>{});
    else
        return Result<R>(L, first, 1);
}

// An argument of a call from C++: StateFor already made room for one value each,
// so kept references skip the per-push checks of LuaRef::Push.
template <class T, class U>
void PushArgument(lua_State* L, U&& v) {
    if constexpr (std::is_same_v<T, LuaRef>) {
        const RefSlot* slot = v.slot();
        if (slot && slot->core.get() == &CoreOf(L) && slot->core->Alive(slot->generation))
            lua_rawgeti(L, LUA_REGISTRYINDEX, slot->ref);
        else
            v.Push(L);
    } else {
        Stack<T>::Push(L, std::forward<U>(v));
    }
}

// Pushes that never allocate, so never raise: a call of only these needs no protected step.
// That is the per-frame hook, instance:Update(dt).
template <class T>
inline constexpr bool kPushesWithoutRaising = std::is_arithmetic_v<T> || std::is_enum_v<T> || std::is_same_v<T, LuaRef>;

// Pushes the C function First (for Get and Set), the kept value `ref` and the values;
// StateFor made room for them.
template <lua_CFunction... First, class... Args>
void PushRefAndArgs(lua_State* L, int ref, Args&&... args) {
    static_assert(sizeof...(First) <= 1);
    if constexpr ((kPushesWithoutRaising<PushedType<Args>> && ...)) {
        (lua_pushcfunction(L, First), ...);
        lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
        (PushArgument<PushedType<Args>>(L, std::forward<Args>(args)), ...);
    } else {
        constexpr int n = static_cast<int>(sizeof...(Args) + sizeof...(First)) + 1;
        Protected(
            L,
            [&](lua_State* S) {
                CheckStack(S, n);
                (lua_pushcfunction(S, First), ...);
                lua_rawgeti(S, LUA_REGISTRYINDEX, ref);
                (PushArgument<PushedType<Args>>(S, std::forward<Args>(args)), ...);
            },
            n);
    }
}

template <class R>
void CheckResultType() {
    if constexpr (kIsTuple<R>) {
        []<size_t... I>(std::index_sequence<I...>) { (CheckResultType<std::tuple_element_t<I, R>>(), ...); }
        (std::make_index_sequence<std::tuple_size_v<R>>{});
    } else {
        static_assert(!kIsView<R>, "a view into a Lua value would dangle after the call; use std::string or Bytes");
    }
}

// Marks the call thread busy for one call and leaves its stack as it was.
struct CallThreadScope {
    explicit CallThreadScope(EnvCore& c) : core(c) { ++core.callDepth; }
    ~CallThreadScope() {
        --core.callDepth;
        if (!clean) lua_settop(core.callThread, 1);
    }
    CallThreadScope(const CallThreadScope&) = delete;
    CallThreadScope& operator=(const CallThreadScope&) = delete;
    EnvCore& core;
    bool clean = false;
};
}  // namespace detail

template <class R, class... Args>
R LuaRef::Call(Args&&... args) const {
    detail::CheckResultType<R>();
    constexpr int n = static_cast<int>(sizeof...(Args));
    const detail::RefSlot* slot = slot_.get();
    if (n + 3 <= LUA_MINSTACK && slot && slot->core->callDepth == 0 && slot->core->Alive(slot->generation) &&
        std::this_thread::get_id() == slot->core->mainThread) {
        // The path of per-frame hooks: the idle call thread has its handler at index 1
        // and room for the call, so there is nothing to look up or check.
        detail::CallThreadScope scope(*slot->core);
        lua_State* T = slot->core->callThread;
        detail::PushRefAndArgs(T, slot->ref, std::forward<Args>(args)...);
        detail::PCall(T, 1, n, detail::ResultCount<R>());
        if constexpr (std::is_void_v<R>) {
            scope.clean = true;
            return;
        } else {
            return detail::TakeResults<R>(T, 2);
        }
    }
    int top = 0;
    lua_State* L = detail::StateFor(slot_.get(), n + 2, "call", top);
    detail::StackGuard guard(L, top);
    const int handler = guard.top + 1;
    detail::PushHandler(L);
    detail::PushRefAndArgs(L, slot_->ref, std::forward<Args>(args)...);
    detail::PCall(L, handler, n, detail::ResultCount<R>());
    return detail::TakeResults<R>(L, handler + 1);
}

inline LuaResults LuaRef::CallWithList(const std::vector<LuaValue>& args) const {
    const int n = static_cast<int>(args.size());
    int top = 0;
    lua_State* L = detail::StateFor(slot_.get(), 2, "call", top);
    detail::StackGuard guard(L, top);
    const int handler = guard.top + 1;
    detail::PushHandler(L);
    detail::Protected(
        L,
        [&](lua_State* S) {
            CheckStack(S, n + 1);
            lua_rawgeti(S, LUA_REGISTRYINDEX, slot_->ref);
            for (const LuaValue& v : args) detail::Stack<LuaValue>::Push(S, v);
        },
        n + 1);
    detail::PCall(L, handler, n, LUA_MULTRET);
    return detail::CollectResults(L, handler + 1);
}

template <class... Args>
bool LuaRef::TryCall(Args&&... args) const noexcept {
    try {
        Call<void>(std::forward<Args>(args)...);
        return true;
    } catch (const std::exception& e) {
        detail::LogCallError(e.what(), !IsNil() && !IsValid());
    } catch (...) {
        detail::LogCallError("unknown C++ exception", false);
    }
    return false;
}

template <class T, class K>
T LuaRef::Get(const K& key) const {
    detail::CheckResultType<T>();
    int top = 0;
    lua_State* L = detail::StateFor(slot_.get(), 4, "index", top);
    detail::StackGuard guard(L, top);
    const int handler = guard.top + 1;
    detail::PushHandler(L);
    detail::PushRefAndArgs<&detail::GetFieldFn>(L, slot_->ref, key);
    detail::PCall(L, handler, 2, 1);
    return detail::Result<T>(L, handler + 1, 1);
}

template <class K, class V>
void LuaRef::Set(const K& key, const V& value) const {
    int top = 0;
    lua_State* L = detail::StateFor(slot_.get(), 5, "index", top);
    detail::StackGuard guard(L, top);
    const int handler = guard.top + 1;
    detail::PushHandler(L);
    detail::PushRefAndArgs<&detail::SetFieldFn>(L, slot_->ref, key, value);
    detail::PCall(L, handler, 3, 0);
}

template <class T>
T LuaValue::As() const {
    detail::CheckResultType<T>();
    lua_State* L = detail::StateForValue(*this);
    detail::StackGuard guard(L);
    if (type_ == Type::String || type_ == Type::Object)
        detail::Protected(
            L, [this](lua_State* S) { Push(S); }, 1);
    else
        Push(L);
    try {
        return detail::Stack<T>::Get(L, -1);
    } catch (const detail::TypeMismatch& e) {
        throw LuaException("cannot convert a Lua value (" + e.message() + ")");
    }
}

}  // namespace kelm::engine::lua
