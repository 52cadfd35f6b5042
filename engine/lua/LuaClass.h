#pragma once
// Exporting C++ classes to Lua, and the conversion traits every crossing value uses.
//
//   LuaClass<ResMgr>(env, "ResMgr")
//       .Namespace("CodeCore")                                // also CodeCore.ResMgr
//       .Constructor<>()                                      // ResMgr()
//       .Static("GetBundleName", &ResMgr::GetBundleName)      // ResMgr.GetBundleName(p)
//       .StaticProperty("Instance", [] { return &ResMgr::Instance(); })
//       .StaticField("BundlePath", &ResMgr::BundlePath)       // ResMgr.BundlePath = "x"
//       .Method("LoadTemplateSync", &ResMgr::LoadTemplateSync)  // ResMgr.Instance:LoadTemplateSync(p)
//       .Method("Range", [](ResMgr& self, int a) { ... })     // overloads: same name again,
//       .Method("Range", [](ResMgr& self, double a) { ... })  //   chosen by count, then types
//       .Property("Count", &ResMgr::Count, &ResMgr::SetCount);
//   LuaClass<Transform, Component>(env, "Transform")...      // base class exported first
//   LuaEnum(env, "KeyCode", {{"Escape", 27}, {"Space", 32}});
//
// Host objects (Object subclasses) cross as userdata holding a Ref: a destroyed
// one reads as null to IsNull, raises "attempt to use a destroyed <Class>" when used,
// and is pushed as nil by every function. Other classes cross as userdata owning a
// std::shared_ptr<T> (values and shared_ptr results), or borrowing (T& and T*
// results: the C++ side keeps the object alive).
//
// Every C function given to Lua runs its body inside try/catch and raises the Lua
// error only after the body's locals are gone, so bodies throw C++ exceptions and
// never call luaL_check*, luaL_error or lua_error. out and ref parameters are
// written as std::tuple results.
//
// A type crosses as a plain Lua value when LuaType<T> is specialised with
// kValue = true, Push(L, v), Get(L, idx) (throws detail::TypeMismatch, as
// ThrowExpected does) and Score(L, idx) (0 = does not convert, 1..3 = how well, for
// overload choice).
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
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/io/ByteStream.h"
#include "engine/log/Log.h"
#include "engine/object/Object.h"
#include "engine/object/Ref.h"
#include "engine/lua/LuaBarrier.h"
#include "engine/lua/LuaEnv.h"
#include "engine/lua/LuaError.h"
#include "engine/lua/LuaValue.h"

namespace kelm::engine::lua {

template <class T>
struct LuaType {};

template <class T>
concept HasLuaType = requires { requires LuaType<T>::kValue; };

// A host map that Lua reads and changes in place: t[k], t[k] = v (nil erases),
// pairs(t) and #t. The map must outlive every Lua use of the view.
template <class Map>
class LuaMapView {
public:
    explicit LuaMapView(Map& map) : map_(&map) {}
    Map& map() const { return *map_; }

private:
    Map* map_;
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

// Type of the value at idx as messages show it: class names for exported userdata.
std::string TypeNameAt(lua_State* L, int idx);
[[noreturn]] void NotInteger(lua_State* L, int idx, const char* typeName);
std::string CppName(const std::type_info& type);

// ---- userdata and classes ----------------------------------------------------

struct Callable;

enum class SiteKind { Static, Method, Constructor, Meta, Getter, Setter, StaticGetter, StaticSetter };

// Where a call came in, for messages.
struct Site {
    const std::string* name;
    SiteKind kind;
};

[[noreturn]] void ThrowArgError(const Site& site, int param, const TypeMismatch& e);

struct PropertyInfo {
    std::string name;
    std::unique_ptr<Callable> getter;
    std::unique_ptr<Callable> setter;
};

struct OverloadSet {
    std::string name;
    SiteKind kind = SiteKind::Static;
    int base = 1;        // Lua index of the first parameter (self for methods)
    bool unary = false;     // unary metamethods get their operand twice
    bool equality = false;  // __eq: operands of other classes compare unequal
    std::string owner;   // class name, for messages about self
    std::vector<std::unique_ptr<Callable>> overloads;
};

struct ClassInfo {
    std::string name;
    std::type_index type;
    ClassInfo* base = nullptr;
    int depth = 0;
    void* (*upcast)(void*) = nullptr;               // this class's pointer to its base's
    bool (*isInstance)(const Object*) = nullptr;    // host objects only
    bool hostObject = false;
    int metatable = LUA_NOREF;   // registry: metatable of instances
    int classTable = LUA_NOREF;  // registry: the class table (none for hidden classes)
    int members = LUA_NOREF;     // registry: name -> method | lightuserdata PropertyInfo
    int statics = LUA_NOREF;     // registry: name -> lightuserdata PropertyInfo
    OverloadSet* constructors = nullptr;
    std::unordered_map<std::string, OverloadSet*> methods, staticFns, metas;
    std::unordered_map<std::string, PropertyInfo*> props, staticProps;

    explicit ClassInfo(std::type_index t) : type(t) {}
    bool IsA(const ClassInfo* other) const {
        for (const ClassInfo* c = this; c; c = c->base)
            if (c == other) return true;
        return false;
    }
};

// The userdata of every exported instance.
struct Box {
    const ClassInfo* cls;
    void* ptr = nullptr;          // plain classes: the object, as cls's type
    std::shared_ptr<void> owner;  // plain classes: empty when borrowed
    Ref<Object> object;           // host objects
};

// The exported instance at idx, or null for anything else.
Box* ToBox(lua_State* L, int idx) noexcept;
// The box's object as `target` (a base of its class or itself), or null.
void* CastTo(const Box* box, const ClassInfo* target);
ClassInfo* FindClass(EnvCore& core, std::type_index type);
ClassInfo* RegisterClass(lua_State* L, std::type_index type, std::string_view name, bool hostObject, ClassInfo* base,
                         void* (*upcast)(void*), bool (*isInstance)(const Object*), bool hidden);
void AddFunction(lua_State* L, ClassInfo* cls, SiteKind kind, std::string_view name, std::unique_ptr<Callable> fn);
void AddProperty(lua_State* L, ClassInfo* cls, bool isStatic, std::string_view name, std::unique_ptr<Callable> getter,
                 std::unique_ptr<Callable> setter);
void SetMetamethod(lua_State* L, ClassInfo* cls, const char* event, lua_CFunction fn);
// Sets the value at the top at a dotted path from the globals ("CodeCore.ResMgr"), making
// tables on the way; pops it.
void PlaceGlobal(lua_State* L, std::string_view path);
// Pushes the object's userdata with its dynamic exported class; nil when null or destroyed.
void PushObject(lua_State* L, Object* object);
// Pushes a plain-class instance; throws when the class is not exported.
void PushPlain(lua_State* L, const ClassInfo* cls, const std::type_info& type, void* ptr, std::shared_ptr<void> owner);

template <class T>
ClassInfo* ClassOf(lua_State* L) {
    // One lookup per type and environment; environments never share a generation.
    static ClassInfo* cached = nullptr;
    static uint64_t cachedGeneration = 0;
    EnvCore& core = CoreOf(L);
    if (cached && cachedGeneration == core.generation) return cached;
    ClassInfo* found = FindClass(core, typeid(T));
    if (found) {
        cached = found;
        cachedGeneration = core.generation;
    }
    return found;
}

template <class T>
std::string ClassNameOf(lua_State* L) {
    const ClassInfo* c = ClassOf<std::remove_cv_t<T>>(L);
    return c ? c->name : CppName(typeid(T));
}

// ---- calls from C++ into Lua -------------------------------------------------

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

template <class T>
inline constexpr bool kIsPlainClass = std::is_class_v<T> && !HasLuaType<T> && !kIsHostObject<T> && !kIsShared<T>;

// Views into Lua's memory: fine as parameters, dangling as results.
template <class T>
inline constexpr bool kIsView =
    std::is_same_v<T, std::string_view> || std::is_same_v<T, const char*> || std::is_same_v<T, std::span<const uint8_t>>;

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
    PushPlain(L, ClassOf<U>(L), typeid(U), const_cast<U*>(p), nullptr);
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
        } else if constexpr (kIsShared<E>) {
            using T = std::remove_cv_t<typename E::element_type>;
            if (!v) {
                lua_pushnil(L);
                return;
            }
            if constexpr (kIsHostObject<T>) {
                PushObject(L, const_cast<T*>(v.get()));
            } else {
                PushPlain(L, ClassOf<T>(L), typeid(T), const_cast<T*>(v.get()), std::const_pointer_cast<T>(v));
            }
        } else if constexpr (kIsPlainClass<E>) {
            auto owned = std::make_shared<E>(std::forward<U>(v));
            E* raw = owned.get();
            PushPlain(L, ClassOf<E>(L), typeid(E), raw, std::move(owned));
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
    using Storage =
        std::conditional_t<kByPointer, D*, std::conditional_t<kValuePointer, std::optional<Pointee>, D>>;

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
                    if (self && lua_isnoneornil(L, idx)) ThrowExpected(L, idx, ClassNameOf<std::remove_pointer_t<D>>(L));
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

    template <size_t... I>
    int Invoke(lua_State* L, int base, const Site& site, std::index_sequence<I...>) const {
        // Braced initialisation fills the arguments left to right.
        std::tuple<Arg<P>...> args{Arg<P>(L, base + static_cast<int>(I), site, static_cast<int>(I))...};
        if constexpr (std::is_void_v<R>) {
            std::invoke(fn_, std::get<I>(args).get()...);
            return 0;
        } else {
            return PushResult<R>(L, std::invoke(fn_, std::get<I>(args).get()...));
        }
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

template <class R>
void CheckResultType() {
    if constexpr (kIsTuple<R>) {
        []<size_t... I>(std::index_sequence<I...>) {
            (CheckResultType<std::tuple_element_t<I, R>>(), ...);
        }(std::make_index_sequence<std::tuple_size_v<R>>{});
    } else {
        static_assert(!kIsView<R>, "a view into a Lua value would dangle after the call; use std::string or Bytes");
    }
}

// ---- map views -----------------------------------------------------------------

template <class Map>
Map& MapOf(lua_State* L) {
    Box* box = ToBox(L, 1);
    const ClassInfo* cls = ClassOf<LuaMapView<Map>>(L);
    if (!box || !cls || box->cls != cls) ThrowExpected(L, 1, "LuaMapView");
    return *static_cast<Map*>(box->ptr);
}

template <class Map>
int MapIndex(lua_State* L) {
    using K = typename Map::key_type;
    Map& map = MapOf<Map>(L);
    if (Stack<K>::Score(L, 2) == 0) {
        lua_pushnil(L);
        return 1;
    }
    auto it = map.find(Stack<K>::Get(L, 2));
    if (it == map.end()) {
        lua_pushnil(L);
        return 1;
    }
    PushOne<const typename Map::mapped_type&>(L, it->second);
    return 1;
}

template <class Map>
int MapNewIndex(lua_State* L) {
    using K = typename Map::key_type;
    using V = typename Map::mapped_type;
    Map& map = MapOf<Map>(L);
    K key;
    try {
        key = Stack<K>::Get(L, 2);
    } catch (const TypeMismatch& e) {
        throw LuaException("bad key for LuaMapView (" + e.message() + ")");
    }
    if (lua_isnil(L, 3)) {
        map.erase(key);
        return 0;
    }
    try {
        map.insert_or_assign(std::move(key), Stack<V>::Get(L, 3));
    } catch (const TypeMismatch& e) {
        throw LuaException("bad value for LuaMapView (" + e.message() + ")");
    }
    return 0;
}

template <class Map>
int MapLen(lua_State* L) {
    lua_pushinteger(L, static_cast<lua_Integer>(MapOf<Map>(L).size()));
    return 1;
}

template <class Map>
int MapNext(lua_State* L) {
    using K = typename Map::key_type;
    Map& map = MapOf<Map>(L);
    auto it = map.begin();
    if (!lua_isnoneornil(L, 2)) {
        K key = Stack<K>::Get(L, 2);
        if constexpr (requires { map.upper_bound(key); }) {
            // Ordered maps resume after the key, so erasing during pairs is safe.
            it = map.upper_bound(key);
        } else {
            it = map.find(key);
            if (it == map.end()) throw LuaException("LuaMapView changed during traversal");
            ++it;
        }
    }
    if (it == map.end()) {
        lua_pushnil(L);
        return 1;
    }
    CheckStack(L, 2);
    PushOne<const K&>(L, it->first);
    PushOne<const typename Map::mapped_type&>(L, it->second);
    return 2;
}

template <class Map>
int MapPairs(lua_State* L) {
    MapOf<Map>(L);
    lua_pushcfunction(L, &ExceptionBarrier<&MapNext<Map>>);
    lua_pushvalue(L, 1);
    lua_pushnil(L);
    return 3;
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
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool>)
struct LuaType<T> {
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
    requires(!std::is_same_v<T, uint8_t>)
struct LuaType<std::vector<T, A>> {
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
    static void Push(lua_State* L, const Ref<T>& r) { detail::PushObject(L, const_cast<std::remove_cv_t<T>*>(r.Get())); }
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
        return [fn = LuaRef::FromStack(L, idx)](A... args) -> R {
            return fn.template Call<R>(std::forward<A>(args)...);
        };
    }
    static int Score(lua_State* L, int idx) {
        const int t = lua_type(L, idx);
        return t == LUA_TFUNCTION ? 3 : (t == LUA_TNIL || t == LUA_TNONE ? 1 : 0);
    }
};

template <class Map>
struct LuaType<LuaMapView<Map>> {
    static constexpr bool kValue = true;
    static void Push(lua_State* L, const LuaMapView<Map>& view) {
        using namespace detail;
        ClassInfo* cls = ClassOf<LuaMapView<Map>>(L);
        if (!cls) {
            cls = RegisterClass(L, typeid(LuaMapView<Map>), "LuaMapView", false, nullptr, nullptr, nullptr, true);
            SetMetamethod(L, cls, "__index", &ExceptionBarrier<&MapIndex<Map>>);
            SetMetamethod(L, cls, "__newindex", &ExceptionBarrier<&MapNewIndex<Map>>);
            SetMetamethod(L, cls, "__len", &ExceptionBarrier<&MapLen<Map>>);
            SetMetamethod(L, cls, "__pairs", &ExceptionBarrier<&MapPairs<Map>>);
        }
        PushPlain(L, cls, typeid(LuaMapView<Map>), &view.map(), nullptr);
    }
    static LuaMapView<Map> Get(lua_State* L, int idx) {
        detail::Box* box = detail::ToBox(L, idx);
        const detail::ClassInfo* cls = detail::ClassOf<LuaMapView<Map>>(L);
        if (!box || !cls || box->cls != cls) ThrowExpected(L, idx, "LuaMapView");
        return LuaMapView<Map>(*static_cast<Map*>(box->ptr));
    }
    static int Score(lua_State* L, int idx) {
        detail::Box* box = detail::ToBox(L, idx);
        return (box && box->cls == detail::ClassOf<LuaMapView<Map>>(L)) ? 3 : 0;
    }
};

// ---- the registrar ---------------------------------------------------------------

template <class T, class Base = void>
class LuaClass {
public:
    // Creates (or, for a class already exported, reopens) the class table `name`.
    LuaClass(LuaEnv& env, std::string_view name) : core_(env.core()) {
        detail::ClassInfo* base = nullptr;
        void* (*upcast)(void*) = nullptr;
        if constexpr (!std::is_void_v<Base>) {
            static_assert(std::is_base_of_v<Base, T>, "Base must be a base class of T");
            base = detail::ClassOf<Base>(L());
            if (!base) Log::ErrorF("Lua class {0}: its base class is not exported; export the base first", name);
            upcast = [](void* p) -> void* { return static_cast<Base*>(static_cast<T*>(p)); };
        }
        bool (*isInstance)(const Object*) = nullptr;
        if constexpr (detail::kIsHostObject<T>)
            isInstance = [](const Object* o) { return dynamic_cast<const T*>(o) != nullptr; };
        info_ = detail::RegisterClass(L(), typeid(T), name, detail::kIsHostObject<T>, base, upcast, isInstance, false);
    }

    // Also reachable as <path>.<name>; path is dotted ("CodeCore", "A.B").
    LuaClass& Namespace(std::string_view path) {
        lua_rawgeti(L(), LUA_REGISTRYINDEX, info_->classTable);
        detail::PlaceGlobal(L(), std::string(path) + "." + info_->name);
        return *this;
    }

    // T(args...) from Lua makes a std::shared_ptr<T>.
    template <class... A>
    LuaClass& Constructor() {
        static_assert(!detail::kIsHostObject<T>, "host objects are made by a factory: Constructor(fn)");
        return Constructor([](A... a) { return std::make_shared<T>(std::forward<A>(a)...); });
    }
    // Calling the class table runs the factory; its result is what Lua gets.
    template <class F>
    LuaClass& Constructor(F factory) {
        detail::AddFunction(L(), info_, detail::SiteKind::Constructor, info_->name,
                            detail::MakeCallable(std::move(factory)));
        return *this;
    }

    // obj:Name(...). fn is a member function or a callable taking the object first
    // (T&, const T& or T*). Registering a name again adds an overload.
    template <class F>
    LuaClass& Method(std::string_view name, F fn) {
        static_assert(std::tuple_size_v<typename detail::FnTraits<F>::Params> >= 1, "a method takes the object first");
        CheckSelf<detail::FirstParam<F>>();
        detail::AddFunction(L(), info_, detail::SiteKind::Method, name, detail::MakeCallable(std::move(fn)));
        return *this;
    }

    // Class.Name(...). Registering a name again adds an overload.
    template <class F>
    LuaClass& Static(std::string_view name, F fn) {
        detail::AddFunction(L(), info_, detail::SiteKind::Static, name, detail::MakeCallable(std::move(fn)));
        return *this;
    }

    // obj.Name reads through the getter (taking the object); a property without a
    // setter is read-only.
    template <class G>
    LuaClass& Property(std::string_view name, G getter) {
        CheckSelf<detail::FirstParam<G>>();
        detail::AddProperty(L(), info_, false, name, detail::MakeCallable(std::move(getter)), nullptr);
        return *this;
    }
    template <class G, class S>
    LuaClass& Property(std::string_view name, G getter, S setter) {
        CheckSelf<detail::FirstParam<G>>();
        CheckSelf<detail::FirstParam<S>>();
        detail::AddProperty(L(), info_, false, name, detail::MakeCallable(std::move(getter)),
                            detail::MakeCallable(std::move(setter)));
        return *this;
    }

    // A data member as a property; read-only when the member is const.
    template <class M, class C>
        requires(!std::is_function_v<M>)
    LuaClass& Field(std::string_view name, M C::* member) {
        static_assert(std::is_base_of_v<C, T>, "the member must belong to the class or a base");
        auto get = [member](const C& self) -> const M& { return self.*member; };
        if constexpr (std::is_const_v<M>) {
            detail::AddProperty(L(), info_, false, name, detail::MakeCallable(get), nullptr);
        } else {
            auto set = [member](C& self, const M& value) { self.*member = value; };
            detail::AddProperty(L(), info_, false, name, detail::MakeCallable(get), detail::MakeCallable(set));
        }
        return *this;
    }

    // Class.Name through a getter taking nothing (and a setter taking the value).
    template <class G>
    LuaClass& StaticProperty(std::string_view name, G getter) {
        detail::AddProperty(L(), info_, true, name, detail::MakeCallable(std::move(getter)), nullptr);
        return *this;
    }
    template <class G, class S>
    LuaClass& StaticProperty(std::string_view name, G getter, S setter) {
        detail::AddProperty(L(), info_, true, name, detail::MakeCallable(std::move(getter)),
                            detail::MakeCallable(std::move(setter)));
        return *this;
    }

    // A static variable as Class.Name; read-only when it is const.
    template <class V>
    LuaClass& StaticField(std::string_view name, V* variable) {
        auto get = [variable]() -> const V& { return *variable; };
        if constexpr (std::is_const_v<V>) {
            detail::AddProperty(L(), info_, true, name, detail::MakeCallable(get), nullptr);
        } else {
            auto set = [variable](const V& value) { *variable = value; };
            detail::AddProperty(L(), info_, true, name, detail::MakeCallable(get), detail::MakeCallable(set));
        }
        return *this;
    }

    // A metamethod of the instances ("__add", "__eq", "__tostring", ...); the operands
    // come as plain arguments. Registering an event again adds an overload.
    template <class F>
    LuaClass& Meta(std::string_view event, F fn) {
        detail::AddFunction(L(), info_, detail::SiteKind::Meta, event, detail::MakeCallable(std::move(fn)));
        return *this;
    }

private:
    template <class P>
    static void CheckSelf() {
        using S = std::remove_cv_t<std::remove_pointer_t<std::remove_cvref_t<P>>>;
        static_assert(std::is_base_of_v<S, T> && (std::is_reference_v<P> || std::is_pointer_v<P>),
                      "the first parameter is the object: T&, const T& or T*");
    }

    // The registrar may outlive its environment: every use checks.
    lua_State* L() const {
        if (!core_->L) throw LuaException("the Lua environment was disposed");
        return core_->L;
    }

    std::shared_ptr<detail::EnvCore> core_;
    detail::ClassInfo* info_;
};

// A table of integer constants named after the enum: KeyCode.Escape == 27.
class LuaEnum {
public:
    LuaEnum(LuaEnv& env, std::string_view name, const std::vector<std::pair<std::string, lua_Integer>>& values);
    // Also reachable as <path>.<name>.
    LuaEnum& Namespace(std::string_view path);

private:
    lua_State* L_;
    std::string name_;
    LuaRef table_;
};

// True when T's class is exported in env (by LuaClass, or as a map view), so a module
// can leave a class that the engine or another module exports already.
template <class T>
bool IsClassExported(const LuaEnv& env) {
    return detail::FindClass(*env.core(), typeid(T)) != nullptr;
}

// ---- templates of LuaRef and LuaValue --------------------------------------------

namespace detail {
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
        lua_rawgeti(T, LUA_REGISTRYINDEX, slot->ref);
        (detail::PushArgument<detail::PushedType<Args>>(T, std::forward<Args>(args)), ...);
        detail::PCall(T, 1, n, detail::ResultCount<R>());
        if constexpr (std::is_void_v<R>) {
            scope.clean = true;
            return;
        } else {
            return detail::TakeResults<R>(T, 2);
        }
    }
    int top = 0;
    lua_State* L = detail::StateFor(slot_.get(), static_cast<int>(sizeof...(Args)) + 2, "call", top);
    detail::StackGuard guard(L, top);
    const int handler = guard.top + 1;
    detail::PushHandler(L);
    lua_rawgeti(L, LUA_REGISTRYINDEX, slot_->ref);
    (detail::PushArgument<detail::PushedType<Args>>(L, std::forward<Args>(args)), ...);
    detail::PCall(L, handler, static_cast<int>(sizeof...(Args)), detail::ResultCount<R>());
    return detail::TakeResults<R>(L, handler + 1);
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
    lua_pushcfunction(L, &detail::GetFieldFn);
    lua_rawgeti(L, LUA_REGISTRYINDEX, slot_->ref);
    detail::Stack<detail::PushedType<K>>::Push(L, key);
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
    lua_pushcfunction(L, &detail::SetFieldFn);
    lua_rawgeti(L, LUA_REGISTRYINDEX, slot_->ref);
    detail::Stack<detail::PushedType<K>>::Push(L, key);
    detail::Stack<detail::PushedType<V>>::Push(L, value);
    detail::PCall(L, handler, 3, 0);
}

template <class T>
T LuaValue::As() const {
    detail::CheckResultType<T>();
    lua_State* L = detail::StateForValue(*this);
    detail::StackGuard guard(L);
    Push(L);
    try {
        return detail::Stack<T>::Get(L, -1);
    } catch (const detail::TypeMismatch& e) {
        throw LuaException("cannot convert a Lua value (" + e.message() + ")");
    }
}

}  // namespace kelm::engine::lua
