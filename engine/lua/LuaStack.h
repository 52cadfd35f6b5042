#pragma once
// How C++ types cross the Lua stack: pushed as arguments and results, read back as
// parameters and results, and scored for overload choice.
//
// Host objects (Object subclasses) cross as userdata holding a Ref: a destroyed
// one reads as null to IsNull, raises "attempt to use a destroyed <Class>" when used,
// and is pushed as nil by every function. A std::shared_ptr result also makes Lua one of
// the object's owners. Other classes cross as userdata owning a
// std::shared_ptr<T> (values and shared_ptr results), or borrowing (T& and T*
// results: the C++ side keeps the object alive).
//
// A type crosses as a plain Lua value when LuaType<T> is specialised with
// kValue = true, Push(L, v), Get(L, idx) (throws detail::TypeMismatch, as
// ThrowExpected does) and Score(L, idx) (0 = does not convert, 1..3 = how well, for
// overload choice).
//
// Get and Score never raise a Lua error: they allocate nothing in Lua (numbers are
// written as strings here; references are made in a protected step), so arguments are
// read while C++ objects live. Push may raise, as any allocation may: callers run it in
// a protected step (LuaProtected.h) unless nothing with a destructor is alive, and a
// Push makes its own C++ objects only after Lua has allocated (PushEmptyBox).
#include <cmath>
#include <concepts>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/io/ByteStream.h"
#include "engine/lua/LuaClassInfo.h"
#include "engine/lua/LuaEnv.h"
#include "engine/lua/LuaError.h"
#include "engine/lua/LuaValue.h"
#include "engine/object/Object.h"
#include "engine/object/Ref.h"

namespace kelm::engine::lua {

template <class T>
struct LuaType {};

template <class T>
concept HasLuaType = requires {
    requires LuaType<T>::kValue;
};

// Makes room for `slots` more values on L's stack; throws LuaException "Lua stack
// overflow" when Lua cannot grow it.
void CheckStack(lua_State* L, int slots);

// For LuaType<T>::Get: the value at idx is not a `what`. Throws the conversion error
// "<what> expected, got <type at idx>", which the caller words as a bad argument,
// result or element.
[[noreturn]] void ThrowExpected(lua_State* L, int idx, std::string_view what);

namespace detail {

// ---- errors ------------------------------------------------------------------

// A value that does not convert; the caller names the argument or result.
class TypeMismatch : public LuaException {
public:
    explicit TypeMismatch(std::string detail, bool destroyed = false)
        : LuaException(std::move(detail)), destroyed_(destroyed) {}
    bool destroyed() const { return destroyed_; }

private:
    bool destroyed_;
};

// A float as Lua's tostring writes it ("%.14g", and ".0" when it reads as an integer).
std::string NumberString(lua_Number d);

// Type of the value at idx as messages show it: class names for exported userdata.
std::string TypeNameAt(lua_State* L, int idx);
[[noreturn]] void NotInteger(lua_State* L, int idx, const char* typeName);

// Restores the stack top it was made with.
struct StackGuard {
    explicit StackGuard(lua_State* s) : L(s), top(lua_gettop(s)) {}
    StackGuard(lua_State* s, int t) : L(s), top(t) {}
    ~StackGuard() { lua_settop(L, top); }
    StackGuard(const StackGuard&) = delete;
    StackGuard& operator=(const StackGuard&) = delete;
    lua_State* L;
    int top;
};

// ---- type classification -----------------------------------------------------

template <class T>
inline constexpr bool kIsTuple = false;
template <class... T>
inline constexpr bool kIsTuple<std::tuple<T...>> = true;

template <class T>
inline constexpr bool kIsOptional = false;
template <class T>
inline constexpr bool kIsOptional<std::optional<T>> = true;

template <class T>
inline constexpr bool kIsShared = false;
template <class T>
inline constexpr bool kIsShared<std::shared_ptr<T>> = true;

template <class T>
inline constexpr bool kIsHostObject = std::is_base_of_v<Object, std::remove_cv_t<T>>;

// A host object handed to Lua to own (a result only).
template <class T>
inline constexpr bool kIsOwnedHostObject = false;
template <class T>
inline constexpr bool kIsOwnedHostObject<std::unique_ptr<T>> = kIsHostObject<T>;

template <class T>
inline constexpr bool kIsPlainClass =
    std::is_class_v<T> && !HasLuaType<T> && !kIsHostObject<T> && !kIsShared<T> && !kIsOwnedHostObject<T>;

// Views into Lua's memory: fine as parameters, dangling as results.
template <class T>
inline constexpr bool kIsView = std::is_same_v<T, std::string_view> || std::is_same_v<T, const char*> ||
                                std::is_same_v<T, std::span<const uint8_t>>;

template <class>
inline constexpr bool kAlwaysFalse = false;

// How a C++ argument is pushed: by value, with char arrays as strings.
template <class T>
using PushedType = std::conditional_t<std::is_same_v<std::decay_t<T>, char*>, const char*, std::decay_t<T>>;

// ---- any C++ type on the stack -----------------------------------------------

template <class T>
T* CheckObject(lua_State* L, int idx, bool nullable) {
    if (nullable && lua_isnoneornil(L, idx)) return nullptr;
    Box* box = ToBox(L, idx);
    if (!box || !box->cls->hostObject) ThrowExpected(L, idx, ClassNameOf<T>(L));
    Object* o = box->object.Get();
    if (!o) throw TypeMismatch("attempt to use a destroyed " + box->cls->name, true);
    auto* t = dynamic_cast<std::remove_cv_t<T>*>(o);
    if (!t) ThrowExpected(L, idx, ClassNameOf<T>(L));
    return t;
}

template <class T>
T* CheckPlain(lua_State* L, int idx, bool nullable) {
    if (nullable && lua_isnoneornil(L, idx)) return nullptr;
    const ClassInfo* cls = ClassOf<std::remove_cv_t<T>>(L);
    Box* box = ToBox(L, idx);
    void* p = (box && cls) ? CastTo(box, cls) : nullptr;
    if (!p) ThrowExpected(L, idx, ClassNameOf<T>(L));
    return static_cast<T*>(p);
}

template <class T>
int ScoreClass(lua_State* L, int idx, bool nullable) {
    if (lua_isnoneornil(L, idx)) return nullable ? 1 : 0;
    Box* box = ToBox(L, idx);
    if (!box) return 0;
    if constexpr (kIsHostObject<T>) {
        if (!box->cls->hostObject) return 0;
        Object* o = box->object.Get();
        // A destroyed object still picks its overload, which then reports the destruction.
        return (!o || dynamic_cast<std::remove_cv_t<T>*>(o)) ? 3 : 0;
    } else {
        const ClassInfo* cls = ClassOf<std::remove_cv_t<T>>(L);
        return (cls && CastTo(box, cls)) ? 3 : 0;
    }
}

template <class T>
void PushBorrowed(lua_State* L, T* p) {
    if (!p) {
        lua_pushnil(L);
        return;
    }
    using U = std::remove_cv_t<T>;
    PushPlain(L, ClassOf<U>(L), typeid(U), const_cast<U*>(p));
}

template <class E>
struct Stack {
    static_assert(!std::is_reference_v<E>);

    template <class U>
    static void Push(lua_State* L, U&& v) {
        if constexpr (HasLuaType<E>) {
            LuaType<E>::Push(L, std::forward<U>(v));
        } else if constexpr (std::is_pointer_v<E>) {
            using T = std::remove_cv_t<std::remove_pointer_t<E>>;
            if constexpr (kIsHostObject<T>) {
                PushObject(L, const_cast<T*>(v));
            } else if constexpr (HasLuaType<T>) {
                if (v)
                    LuaType<T>::Push(L, *v);
                else
                    lua_pushnil(L);
            } else {
                static_assert(std::is_class_v<T>, "this pointer type cannot cross to Lua");
                PushBorrowed(L, v);
            }
        } else if constexpr (kIsOwnedHostObject<E>) {
            if (!v) {
                lua_pushnil(L);
                return;
            }
            // The push may raise: until it has succeeded, v still owns the object.
            PushObject(L, v.get());
            TakeOwnership(L, -1, std::move(v));
        } else if constexpr (kIsShared<E>) {
            using T = std::remove_cv_t<typename E::element_type>;
            if (!v) {
                lua_pushnil(L);
                return;
            }
            if constexpr (kIsHostObject<T>) {
                // Shared host objects (UI objects) stay alive while Lua holds them.
                PushObject(L, const_cast<T*>(v.get()));
                if (v->IsAlive()) ShareOwnership(L, -1, std::const_pointer_cast<T>(v));
            } else {
                const ClassInfo* cls = ClassOf<T>(L);
                Box* box = PushEmptyBox(L, cls, typeid(T));
                box->ptr = const_cast<T*>(v.get());
                box->owner = std::const_pointer_cast<T>(v);
                box->cls = cls;
            }
        } else if constexpr (kIsPlainClass<E>) {
            const ClassInfo* cls = ClassOf<E>(L);
            Box* box = PushEmptyBox(L, cls, typeid(E));
            auto owned = std::make_shared<E>(std::forward<U>(v));  // after the userdata: see PushEmptyBox
            box->ptr = owned.get();
            box->owner = std::move(owned);
            box->cls = cls;
        } else {
            static_assert(kAlwaysFalse<E>, "this type cannot cross to Lua (host objects cross as pointers)");
        }
    }

    static E Get(lua_State* L, int idx) {
        if constexpr (HasLuaType<E>) {
            return LuaType<E>::Get(L, idx);
        } else if constexpr (std::is_pointer_v<E>) {
            using T = std::remove_pointer_t<E>;
            if constexpr (kIsHostObject<T>)
                return CheckObject<T>(L, idx, true);
            else
                return CheckPlain<T>(L, idx, true);
        } else if constexpr (kIsShared<E>) {
            using T = typename E::element_type;
            if (lua_isnoneornil(L, idx)) return nullptr;
            if constexpr (kIsHostObject<T>) {
                static_assert(kAlwaysFalse<E>, "host objects cross as pointers or Refs");
            } else {
                T* p = CheckPlain<T>(L, idx, false);
                // Borrowed instances give a non-owning pointer.
                return E(ToBox(L, idx)->owner, p);
            }
        } else if constexpr (kIsPlainClass<E>) {
            return *CheckPlain<E>(L, idx, false);
        } else {
            static_assert(kAlwaysFalse<E>, "this type cannot cross from Lua");
        }
    }

    static int Score(lua_State* L, int idx) {
        if constexpr (HasLuaType<E>) {
            return LuaType<E>::Score(L, idx);
        } else if constexpr (std::is_pointer_v<E>) {
            return ScoreClass<std::remove_pointer_t<E>>(L, idx, true);
        } else if constexpr (kIsShared<E>) {
            return ScoreClass<typename E::element_type>(L, idx, true);
        } else {
            return ScoreClass<E>(L, idx, false);
        }
    }
};

// A result of declared type R: references to host objects and non-const references
// to other classes are pushed as the object itself, everything else as a value.
template <class R, class V>
void PushOne(lua_State* L, V&& v) {
    using D = std::remove_cvref_t<R>;
    if constexpr (std::is_lvalue_reference_v<R> && std::is_class_v<D> && !HasLuaType<D>) {
        if constexpr (kIsHostObject<D>) {
            PushObject(L, const_cast<D*>(&v));
        } else if constexpr (!std::is_const_v<std::remove_reference_t<R>> || !std::is_copy_constructible_v<D>) {
            PushBorrowed(L, &v);
        } else {
            Stack<D>::Push(L, v);
        }
    } else {
        Stack<D>::Push(L, std::forward<V>(v));
    }
}

template <class R, class V>
int PushResult(lua_State* L, V&& v) {
    using D = std::remove_cvref_t<R>;
    if constexpr (kIsTuple<D>) {
        CheckStack(L, static_cast<int>(std::tuple_size_v<D>) + 1);
        return std::apply(
            [L](auto&&... e) {
                (PushOne<decltype(e)>(L, std::forward<decltype(e)>(e)), ...);
                return static_cast<int>(sizeof...(e));
            },
            std::forward<V>(v));
    } else {
        CheckStack(L, 2);
        PushOne<R>(L, std::forward<V>(v));
        return 1;
    }
}

}  // namespace detail

// ---- value traits ----------------------------------------------------------------

template <>
struct LuaType<bool> {
    static constexpr bool kValue = true;
    static void Push(lua_State* L, bool v) { lua_pushboolean(L, v ? 1 : 0); }
    static bool Get(lua_State* L, int idx) {
        if (lua_type(L, idx) != LUA_TBOOLEAN) ThrowExpected(L, idx, "boolean");
        return lua_toboolean(L, idx) != 0;
    }
    static int Score(lua_State* L, int idx) { return lua_type(L, idx) == LUA_TBOOLEAN ? 3 : 0; }
};

namespace detail {
template <class T>
constexpr const char* IntegerName() {
    if constexpr (std::is_signed_v<T>) {
        if constexpr (sizeof(T) == 1) return "int8";
        if constexpr (sizeof(T) == 2) return "int16";
        if constexpr (sizeof(T) == 4) return "int32";
        return "int64";
    } else {
        if constexpr (sizeof(T) == 1) return "uint8";
        if constexpr (sizeof(T) == 2) return "uint16";
        if constexpr (sizeof(T) == 4) return "uint32";
        return "uint64";
    }
}

// Lua integers must fit; floats must be integral and fit. No wrapping.
template <class T>
T ToInteger(lua_State* L, int idx) {
    if (lua_type(L, idx) != LUA_TNUMBER) ThrowExpected(L, idx, "number");
    if (lua_isinteger(L, idx)) {
        const lua_Integer i = lua_tointeger(L, idx);
        if (!std::in_range<T>(i))
            throw TypeMismatch("number " + std::to_string(i) + " is out of range for " + IntegerName<T>());
        return static_cast<T>(i);
    }
    const lua_Number d = lua_tonumber(L, idx);
    if (!std::isfinite(d) || std::floor(d) != d) NotInteger(L, idx, IntegerName<T>());
    const double limit = std::ldexp(1.0, std::numeric_limits<T>::digits);
    const double low = std::is_signed_v<T> ? -limit : 0.0;
    if (d < low || d >= limit) NotInteger(L, idx, IntegerName<T>());
    return static_cast<T>(d);
}

template <class T>
int ScoreInteger(lua_State* L, int idx) {
    if (lua_type(L, idx) != LUA_TNUMBER) return 0;
    if (lua_isinteger(L, idx)) return std::in_range<T>(lua_tointeger(L, idx)) ? 3 : 0;
    const lua_Number d = lua_tonumber(L, idx);
    const double limit = std::ldexp(1.0, std::numeric_limits<T>::digits);
    const double low = std::is_signed_v<T> ? -limit : 0.0;
    return (std::isfinite(d) && std::floor(d) == d && d >= low && d < limit) ? 1 : 0;
}

template <class T>
void PushInteger(lua_State* L, T v) {
    if constexpr (std::is_unsigned_v<T> && sizeof(T) >= sizeof(lua_Integer)) {
        // Above the Lua integer range the value goes over as a float.
        if (v > static_cast<T>(LUA_MAXINTEGER)) {
            lua_pushnumber(L, static_cast<lua_Number>(v));
            return;
        }
    }
    lua_pushinteger(L, static_cast<lua_Integer>(v));
}
}  // namespace detail

template <class T>
requires(std::is_integral_v<T> && !std::is_same_v<T, bool>) struct LuaType<T> {
    static constexpr bool kValue = true;
    static void Push(lua_State* L, T v) { detail::PushInteger(L, v); }
    static T Get(lua_State* L, int idx) { return detail::ToInteger<T>(L, idx); }
    static int Score(lua_State* L, int idx) { return detail::ScoreInteger<T>(L, idx); }
};

template <class T>
requires std::is_enum_v<T>
struct LuaType<T> {
    static constexpr bool kValue = true;
    using U = std::underlying_type_t<T>;
    static void Push(lua_State* L, T v) { detail::PushInteger(L, static_cast<U>(v)); }
    static T Get(lua_State* L, int idx) { return static_cast<T>(detail::ToInteger<U>(L, idx)); }
    static int Score(lua_State* L, int idx) { return detail::ScoreInteger<U>(L, idx); }
};

template <std::floating_point T>
struct LuaType<T> {
    static constexpr bool kValue = true;
    static void Push(lua_State* L, T v) { lua_pushnumber(L, static_cast<lua_Number>(v)); }
    static T Get(lua_State* L, int idx) {
        if (lua_type(L, idx) != LUA_TNUMBER) ThrowExpected(L, idx, "number");
        return static_cast<T>(lua_tonumber(L, idx));
    }
    static int Score(lua_State* L, int idx) {
        if (lua_type(L, idx) != LUA_TNUMBER) return 0;
        return lua_isinteger(L, idx) ? 2 : 3;
    }
};

template <>
struct LuaType<std::string> {
    static constexpr bool kValue = true;
    static void Push(lua_State* L, const std::string& v) { lua_pushlstring(L, v.data(), v.size()); }
    static std::string Get(lua_State* L, int idx);  // strings, and numbers as Lua writes them
    static int Score(lua_State* L, int idx) {
        const int t = lua_type(L, idx);
        return t == LUA_TSTRING ? 3 : (t == LUA_TNUMBER ? 1 : 0);
    }
};

// Views point into the Lua string: valid while it is on the stack (the call's arguments).
template <>
struct LuaType<std::string_view> {
    static constexpr bool kValue = true;
    static void Push(lua_State* L, std::string_view v) { lua_pushlstring(L, v.data(), v.size()); }
    static std::string_view Get(lua_State* L, int idx) {
        if (lua_type(L, idx) != LUA_TSTRING) ThrowExpected(L, idx, "string");
        size_t n = 0;
        const char* s = lua_tolstring(L, idx, &n);
        return {s, n};
    }
    static int Score(lua_State* L, int idx) { return lua_type(L, idx) == LUA_TSTRING ? 3 : 0; }
};

template <>
struct LuaType<const char*> {
    static constexpr bool kValue = true;
    static void Push(lua_State* L, const char* v) {
        if (v)
            lua_pushstring(L, v);
        else
            lua_pushnil(L);
    }
    static const char* Get(lua_State* L, int idx) {
        if (lua_isnoneornil(L, idx)) return nullptr;
        if (lua_type(L, idx) != LUA_TSTRING) ThrowExpected(L, idx, "string");
        return lua_tostring(L, idx);
    }
    static int Score(lua_State* L, int idx) {
        return lua_type(L, idx) == LUA_TSTRING ? 3 : (lua_isnoneornil(L, idx) ? 1 : 0);
    }
};

template <>
struct LuaType<Bytes> {
    static constexpr bool kValue = true;
    static void Push(lua_State* L, const Bytes& v) {
        lua_pushlstring(L, reinterpret_cast<const char*>(v.data()), v.size());
    }
    static Bytes Get(lua_State* L, int idx) {
        if (lua_type(L, idx) != LUA_TSTRING) ThrowExpected(L, idx, "string");
        size_t n = 0;
        const auto* s = reinterpret_cast<const uint8_t*>(lua_tolstring(L, idx, &n));
        return Bytes(s, s + n);
    }
    static int Score(lua_State* L, int idx) { return lua_type(L, idx) == LUA_TSTRING ? 3 : 0; }
};

template <>
struct LuaType<std::span<const uint8_t>> {
    static constexpr bool kValue = true;
    static void Push(lua_State* L, std::span<const uint8_t> v) {
        lua_pushlstring(L, reinterpret_cast<const char*>(v.data()), v.size());
    }
    static std::span<const uint8_t> Get(lua_State* L, int idx) {
        if (lua_type(L, idx) != LUA_TSTRING) ThrowExpected(L, idx, "string");
        size_t n = 0;
        const auto* s = reinterpret_cast<const uint8_t*>(lua_tolstring(L, idx, &n));
        return {s, n};
    }
    static int Score(lua_State* L, int idx) { return lua_type(L, idx) == LUA_TSTRING ? 3 : 0; }
};

template <class T>
struct LuaType<std::optional<T>> {
    static constexpr bool kValue = true;
    static void Push(lua_State* L, const std::optional<T>& v) {
        if (v)
            detail::Stack<T>::Push(L, *v);
        else
            lua_pushnil(L);
    }
    static void Push(lua_State* L, std::optional<T>&& v) {
        if (v)
            detail::Stack<T>::Push(L, std::move(*v));
        else
            lua_pushnil(L);
    }
    static std::optional<T> Get(lua_State* L, int idx) {
        if (lua_isnoneornil(L, idx)) return std::nullopt;
        return detail::Stack<T>::Get(L, idx);
    }
    static int Score(lua_State* L, int idx) { return lua_isnoneornil(L, idx) ? 2 : detail::Stack<T>::Score(L, idx); }
};

// Lists cross as sequences 1..n.
template <class T, class A>
requires(!std::is_same_v<T, uint8_t>) struct LuaType<std::vector<T, A>> {
    static constexpr bool kValue = true;
    static void Push(lua_State* L, const std::vector<T, A>& v) {
        CheckStack(L, 3);
        lua_createtable(L, static_cast<int>(v.size()), 0);
        lua_Integer i = 0;
        for (const auto& e : v) {
            detail::Stack<T>::Push(L, static_cast<const T&>(e));
            lua_rawseti(L, -2, ++i);
        }
    }
    static std::vector<T, A> Get(lua_State* L, int idx) {
        idx = lua_absindex(L, idx);
        if (lua_type(L, idx) != LUA_TTABLE) ThrowExpected(L, idx, "table");
        CheckStack(L, 3);
        const lua_Integer n = static_cast<lua_Integer>(lua_rawlen(L, idx));
        std::vector<T, A> out;
        out.reserve(static_cast<size_t>(n));
        for (lua_Integer i = 1; i <= n; ++i) {
            lua_rawgeti(L, idx, i);
            try {
                out.push_back(detail::Stack<T>::Get(L, -1));
            } catch (const detail::TypeMismatch& e) {
                throw detail::TypeMismatch("element " + std::to_string(i) + ": " + e.message(), e.destroyed());
            }
            lua_pop(L, 1);
        }
        return out;
    }
    static int Score(lua_State* L, int idx) { return lua_type(L, idx) == LUA_TTABLE ? 2 : 0; }
};

namespace detail {
template <class Map>
struct MapTraits {
    using K = typename Map::key_type;
    using V = typename Map::mapped_type;
    static void Push(lua_State* L, const Map& m) {
        CheckStack(L, 4);
        lua_createtable(L, 0, static_cast<int>(m.size()));
        for (const auto& [k, v] : m) {
            Stack<K>::Push(L, k);
            Stack<V>::Push(L, v);
            lua_rawset(L, -3);
        }
    }
    static Map Get(lua_State* L, int idx) {
        idx = lua_absindex(L, idx);
        if (lua_type(L, idx) != LUA_TTABLE) ThrowExpected(L, idx, "table");
        CheckStack(L, 4);
        Map out;
        lua_pushnil(L);
        while (lua_next(L, idx) != 0) {
            K key;
            try {
                key = Stack<K>::Get(L, -2);
            } catch (const TypeMismatch& e) {
                throw TypeMismatch("key: " + e.message());
            }
            try {
                out.insert_or_assign(key, Stack<V>::Get(L, -1));
            } catch (const TypeMismatch& e) {
                lua_pushvalue(L, -2);
                std::string name = lua_type(L, -1) == LUA_TSTRING ? std::string(lua_tostring(L, -1)) : "?";
                throw TypeMismatch("field '" + name + "': " + e.message(), e.destroyed());
            }
            lua_pop(L, 1);
        }
        return out;
    }
};
}  // namespace detail

// String-keyed (or integer-keyed) maps cross as tables, copied.
template <class K, class V, class C, class A>
struct LuaType<std::map<K, V, C, A>> : detail::MapTraits<std::map<K, V, C, A>> {
    static constexpr bool kValue = true;
    static int Score(lua_State* L, int idx) { return lua_type(L, idx) == LUA_TTABLE ? 2 : 0; }
};
template <class K, class V, class H, class E, class A>
struct LuaType<std::unordered_map<K, V, H, E, A>> : detail::MapTraits<std::unordered_map<K, V, H, E, A>> {
    static constexpr bool kValue = true;
    static int Score(lua_State* L, int idx) { return lua_type(L, idx) == LUA_TTABLE ? 2 : 0; }
};

// A destroyed object reads as an empty Ref; a Ref to a destroyed object pushes nil.
template <class T>
struct LuaType<Ref<T>> {
    static constexpr bool kValue = true;
    static void Push(lua_State* L, const Ref<T>& r) {
        detail::PushObject(L, const_cast<std::remove_cv_t<T>*>(r.Get()));
    }
    static Ref<T> Get(lua_State* L, int idx) {
        if (lua_isnoneornil(L, idx)) return Ref<T>();
        detail::Box* box = detail::ToBox(L, idx);
        if (!box || !box->cls->hostObject) ThrowExpected(L, idx, detail::ClassNameOf<T>(L));
        Object* o = box->object.Get();
        if (!o) return Ref<T>();
        auto* t = dynamic_cast<T*>(o);
        if (!t) ThrowExpected(L, idx, detail::ClassNameOf<T>(L));
        return Ref<T>(t);
    }
    static int Score(lua_State* L, int idx) { return detail::ScoreClass<T>(L, idx, true); }
};

template <>
struct LuaType<LuaRef> {
    static constexpr bool kValue = true;
    static void Push(lua_State* L, const LuaRef& r) { r.Push(L); }
    static LuaRef Get(lua_State* L, int idx) { return LuaRef::FromStack(L, idx); }
    static int Score(lua_State* L, int idx) { return 1; }
};

template <>
struct LuaType<LuaValue> {
    static constexpr bool kValue = true;
    static void Push(lua_State* L, const LuaValue& v) { v.Push(L); }
    static LuaValue Get(lua_State* L, int idx) { return LuaValue::FromStack(L, idx); }
    static int Score(lua_State* L, int idx) { return 1; }
};

// Delegates made from Lua functions. Calling one after Dispose throws LuaException.
template <class R, class... A>
struct LuaType<std::function<R(A...)>> {
    static constexpr bool kValue = true;
    static void Push(lua_State* L, const std::function<R(A...)>&) {
        throw LuaException("a host function cannot be passed to Lua");
    }
    static std::function<R(A...)> Get(lua_State* L, int idx) {
        if (lua_isnoneornil(L, idx)) return {};
        if (lua_type(L, idx) != LUA_TFUNCTION) ThrowExpected(L, idx, "function");
        return
            [fn = LuaRef::FromStack(L, idx)](A... args) -> R { return fn.template Call<R>(std::forward<A>(args)...); };
    }
    static int Score(lua_State* L, int idx) {
        const int t = lua_type(L, idx);
        return t == LUA_TFUNCTION ? 3 : (t == LUA_TNIL || t == LUA_TNONE ? 1 : 0);
    }
};

// Any type that crosses, pushed, read or scored, for LuaType specialisations written
// outside the binding (a framework type that crosses as another one).
template <class T>
void PushValue(lua_State* L, const T& v) {
    detail::Stack<T>::Push(L, v);
}
template <class T>
T GetValue(lua_State* L, int idx) {
    return detail::Stack<T>::Get(L, idx);
}
template <class T>
int ScoreValue(lua_State* L, int idx) {
    return detail::Stack<T>::Score(L, idx);
}

}  // namespace kelm::engine::lua

// The templates of LuaRef and LuaValue, which convert through these traits.
#include "engine/lua/LuaRefCalls.h"
