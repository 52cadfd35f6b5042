#pragma once
// Exporting C++ classes to Lua: the class registrar, and LuaEnum.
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
// The pieces, each included here:
//   LuaBarrier.h    the exception barrier every C function given to Lua runs through
//   LuaProtected.h  protected steps, for host code that pushes or allocates in Lua
//   LuaClassInfo.h  the records of exported classes and the userdata of their instances
//   LuaStack.h      how C++ types cross the stack (LuaType<T> for plain values)
//   LuaCallable.h   C++ functions and overload sets as Lua calls them
//   LuaMapView.h    host maps exported in place
//   LuaRefCalls.h   calls from C++ into Lua through LuaRef and LuaValue
#include <lua.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/log/Log.h"
#include "engine/lua/LuaBarrier.h"
#include "engine/lua/LuaCallable.h"
#include "engine/lua/LuaClassInfo.h"
#include "engine/lua/LuaEnv.h"
#include "engine/lua/LuaError.h"
#include "engine/lua/LuaMapView.h"
#include "engine/lua/LuaRef.h"
#include "engine/lua/LuaStack.h"
#include "engine/lua/LuaValue.h"
#include "engine/object/Object.h"

namespace kelm::engine::lua {

namespace detail {

// Adds an overload of a method, static function, metamethod or constructor.
void AddFunction(lua_State* L, ClassInfo* cls, SiteKind kind, std::string_view name, std::unique_ptr<Callable> fn);
// Adds a property, or the accessors it was given to one of that name.
void AddProperty(lua_State* L, ClassInfo* cls, bool isStatic, std::string_view name, std::unique_ptr<Callable> getter,
                 std::unique_ptr<Callable> setter);
// Sets the value at the top at a dotted path from the globals ("CodeCore.ResMgr"), making
// tables on the way; pops it.
void PlaceGlobal(lua_State* L, std::string_view path);

}  // namespace detail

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
    requires(!std::is_function_v<M>) LuaClass& Field(std::string_view name, M C::*member) {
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

}  // namespace kelm::engine::lua
