#pragma once
// C++ functions as Lua sees them: free functions, member functions and callables
// wrapped with their parameters filled from Lua and their results pushed, and the
// overload sets that choose one by argument count, then by types.
//
// Bodies run inside ExceptionBarrier (LuaBarrier.h), which raises the Lua error only
// after the body's locals are gone, so they throw C++ exceptions and never call
// luaL_check*, luaL_error or lua_error. out and ref parameters are written as
// std::tuple results.
#include <lua.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/lua/LuaProtected.h"
#include "engine/lua/LuaStack.h"

namespace kelm::engine::lua::detail {

struct Callable;

enum class SiteKind { Static, Method, Constructor, Meta, Getter, Setter, StaticGetter, StaticSetter };

// Where a call came in, for messages.
struct Site {
    const std::string* name;
    SiteKind kind;
};

[[noreturn]] void ThrowArgError(const Site& site, int param, const TypeMismatch& e);

// One parameter of an exported function, filled from the Lua value at idx.
template <class P>
class Arg {
    using D = std::remove_cvref_t<P>;
    // References to classes point into the userdata: no copy.
    static constexpr bool kByPointer = std::is_lvalue_reference_v<P> && std::is_class_v<D> && !HasLuaType<D>;
    // const V* of a value type: nil is nullptr.
    static constexpr bool kValuePointer =
        std::is_pointer_v<D> && !HasLuaType<D> && HasLuaType<std::remove_cv_t<std::remove_pointer_t<D>>>;
    using Pointee = std::remove_cv_t<std::remove_pointer_t<D>>;
    using Storage = std::conditional_t<kByPointer, D*, std::conditional_t<kValuePointer, std::optional<Pointee>, D>>;

    static_assert(!(std::is_lvalue_reference_v<P> && !std::is_const_v<std::remove_reference_t<P>> && HasLuaType<D>),
                  "a non-const reference parameter cannot be filled from Lua; return out values in a std::tuple");

public:
    static constexpr bool kOptional = kIsOptional<D>;

    Arg(lua_State* L, int idx, const Site& site, int param) : value_(Fetch(L, idx, site, param)) {}

    decltype(auto) get() {
        if constexpr (kByPointer)
            return static_cast<P>(*value_);
        else if constexpr (kValuePointer)
            return static_cast<D>(value_ ? &*value_ : nullptr);
        else if constexpr (std::is_lvalue_reference_v<P>)
            return static_cast<P>(value_);
        else
            return static_cast<D&&>(value_);
    }

    static int Score(lua_State* L, int idx) {
        if constexpr (kByPointer) {
            return ScoreClass<D>(L, idx, false);
        } else if constexpr (kValuePointer) {
            return lua_isnoneornil(L, idx) ? 2 : Stack<Pointee>::Score(L, idx);
        } else {
            return Stack<D>::Score(L, idx);
        }
    }

private:
    static Storage Fetch(lua_State* L, int idx, const Site& site, int param) {
        const bool self = param == 0 && (site.kind == SiteKind::Method || site.kind == SiteKind::Getter ||
                                         site.kind == SiteKind::Setter);
        try {
            if constexpr (kByPointer) {
                if constexpr (kIsHostObject<D>)
                    return CheckObject<D>(L, idx, false);
                else
                    return CheckPlain<D>(L, idx, false);
            } else if constexpr (kValuePointer) {
                if (lua_isnoneornil(L, idx)) return std::nullopt;
                return Stack<Pointee>::Get(L, idx);
            } else {
                if constexpr (std::is_pointer_v<D>) {
                    if (self && lua_isnoneornil(L, idx))
                        ThrowExpected(L, idx, ClassNameOf<std::remove_pointer_t<D>>(L));
                }
                return Stack<D>::Get(L, idx);
            }
        } catch (const TypeMismatch& e) {
            ThrowArgError(site, param, e);
        }
    }

    Storage value_;
};

// ---- callables -----------------------------------------------------------------

struct Callable {
    virtual ~Callable() = default;
    // Lua values taken, self included; trailing std::optional parameters may be left out.
    int minArgs = 0;
    int maxArgs = 0;
    // 0 when the arguments from `base` do not convert; higher is a better match.
    virtual int Score(lua_State* L, int base) const = 0;
    // Returns the number of results pushed.
    virtual int Call(lua_State* L, int base, const Site& site) const = 0;
};

template <class R, class... A>
struct SigOf {
    using Ret = R;
    using Params = std::tuple<A...>;
};

template <class M>
struct CallOperator;
template <class R, class C, class... A>
struct CallOperator<R (C::*)(A...)> : SigOf<R, A...> {};
template <class R, class C, class... A>
struct CallOperator<R (C::*)(A...) const> : SigOf<R, A...> {};
template <class R, class C, class... A>
struct CallOperator<R (C::*)(A...) noexcept> : SigOf<R, A...> {};
template <class R, class C, class... A>
struct CallOperator<R (C::*)(A...) const noexcept> : SigOf<R, A...> {};

template <class F>
struct FnTraits : CallOperator<decltype(&F::operator())> {};
template <class R, class... A>
struct FnTraits<R (*)(A...)> : SigOf<R, A...> {};
template <class R, class... A>
struct FnTraits<R (*)(A...) noexcept> : SigOf<R, A...> {};
template <class R, class C, class... A>
struct FnTraits<R (C::*)(A...)> : SigOf<R, C&, A...> {};
template <class R, class C, class... A>
struct FnTraits<R (C::*)(A...) const> : SigOf<R, const C&, A...> {};
template <class R, class C, class... A>
struct FnTraits<R (C::*)(A...) noexcept> : SigOf<R, C&, A...> {};
template <class R, class C, class... A>
struct FnTraits<R (C::*)(A...) const noexcept> : SigOf<R, const C&, A...> {};

template <class... P>
constexpr int RequiredCount() {
    constexpr bool optional[] = {Arg<P>::kOptional..., false};
    int n = static_cast<int>(sizeof...(P));
    while (n > 0 && optional[n - 1]) --n;
    return n;
}

template <class F, class R, class Params>
class FnCallable;

template <class F, class R, class... P>
class FnCallable<F, R, std::tuple<P...>> final : public Callable {
public:
    explicit FnCallable(F fn) : fn_(std::move(fn)) {
        minArgs = RequiredCount<P...>();
        maxArgs = static_cast<int>(sizeof...(P));
    }

    int Score(lua_State* L, int base) const override { return ScoreAll(L, base, std::index_sequence_for<P...>{}); }

    int Call(lua_State* L, int base, const Site& site) const override {
        return Invoke(L, base, site, std::index_sequence_for<P...>{});
    }

private:
    template <size_t... I>
    static int ScoreAll(lua_State* L, int base, std::index_sequence<I...>) {
        if constexpr (sizeof...(P) == 0) {
            return 1;
        } else {
            const int scores[] = {Arg<P>::Score(L, base + static_cast<int>(I))...};
            int total = 0;
            for (int s : scores) {
                if (s == 0) return 0;
                total += s;
            }
            return total;
        }
    }

    // Reading the arguments never raises a Lua error; pushing the result can (any allocation
    // may run a raising finalizer), so while the arguments or the result own C++ objects it
    // runs in a protected step, whose error unwinds through them as a C++ exception.
    template <size_t... I>
    int Invoke(lua_State* L, int base, const Site& site, std::index_sequence<I...>) const {
        // Braced initialisation fills the arguments left to right.
        std::tuple<Arg<P>...> args{Arg<P>(L, base + static_cast<int>(I), site, static_cast<int>(I))...};
        if constexpr (std::is_void_v<R>) {
            std::invoke(fn_, std::get<I>(args).get()...);
            return 0;
        } else if constexpr (std::is_reference_v<R>) {
            auto* result = &std::invoke(fn_, std::get<I>(args).get()...);
            return Push<kArgsOwn>(L, [result](lua_State* S) { return PushResult<R>(S, std::forward<R>(*result)); });
        } else {
            std::remove_cv_t<R> result = std::invoke(fn_, std::get<I>(args).get()...);
            constexpr bool kOwns = kArgsOwn || !std::is_trivially_destructible_v<R>;
            return Push<kOwns>(L, [&result](lua_State* S) { return PushResult<R>(S, std::move(result)); });
        }
    }

    static constexpr bool kArgsOwn = !(std::is_trivially_destructible_v<Arg<P>> && ...);

    template <bool kProtect, class Pusher>
    static int Push(lua_State* L, const Pusher& push) {
        if constexpr (kProtect)
            return Protected(
                L, [&push](lua_State* S) { push(S); }, LUA_MULTRET);
        else
            return push(L);
    }

    mutable F fn_;
};

template <class F>
std::unique_ptr<Callable> MakeCallable(F fn) {
    using Traits = FnTraits<F>;
    return std::make_unique<FnCallable<F, typename Traits::Ret, typename Traits::Params>>(std::move(fn));
}

template <class F>
using FirstParam = std::tuple_element_t<0, typename FnTraits<F>::Params>;

// ---- properties and overload sets ------------------------------------------------

// A property's accessors; either may be missing.
struct PropertyInfo {
    std::string name;
    std::unique_ptr<Callable> getter;
    std::unique_ptr<Callable> setter;
};

struct OverloadSet {
    std::string name;
    SiteKind kind = SiteKind::Static;
    int base = 1;           // Lua index of the first parameter (self for methods)
    bool unary = false;     // unary metamethods get their operand twice
    bool equality = false;  // __eq: operands of other classes compare unequal
    std::string owner;      // class name, for messages about self
    std::vector<std::unique_ptr<Callable>> overloads;
};

// Calls the overload of `set` that the arguments choose, by count, then by types;
// throws LuaException when none takes them. Returns the number of results pushed.
int Dispatch(lua_State* L, const OverloadSet& set);

}  // namespace kelm::engine::lua::detail
