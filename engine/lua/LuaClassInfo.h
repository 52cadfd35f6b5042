#pragma once
// What an environment keeps of each exported class, and the userdata every exported
// instance lives in. Untyped: the stack traits (LuaStack.h), the map views
// (LuaMapView.h) and the registrar (LuaClass.h) build on these. Internal to the binding.
#include <lua.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>

#include "engine/lua/LuaEnv.h"
#include "engine/object/Object.h"
#include "engine/object/Ref.h"

namespace kelm::engine::lua::detail {

// The demangled C++ name of a type, for messages about classes that are not exported.
std::string CppName(const std::type_info& type);

struct ClassInfo {
    std::string name;
    std::type_index type;
    ClassInfo* base = nullptr;
    int depth = 0;
    void* (*upcast)(void*) = nullptr;             // this class's pointer to its base's
    bool (*isInstance)(const Object*) = nullptr;  // host objects only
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
    // Set by the binding when it makes the box: a userdata is taken for a box only when
    // its seal matches, whatever metatable it carries.
    uintptr_t seal = 0;
};

// Marks a box just made as the binding's own.
void Seal(Box* box) noexcept;
// Whether the userdata memory at `p`, `size` bytes long, is a box the binding made.
bool IsSealedBox(const void* p, size_t size) noexcept;

// Its address marks the metatables of exported instances.
extern const char kBoxKey;

// The exported instance at idx, or null for anything else.
Box* ToBox(lua_State* L, int idx) noexcept;
// The box's object as `target` (a base of its class or itself), or null.
void* CastTo(const Box* box, const ClassInfo* target);
ClassInfo* FindClass(EnvCore& core, std::type_index type);
// Makes the record, the instance metatable and (unless hidden) the class table of a
// class; returns the record it has when the type is exported already (LuaClass.cpp).
ClassInfo* RegisterClass(lua_State* L, std::type_index type, std::string_view name, bool hostObject, ClassInfo* base,
                         void* (*upcast)(void*), bool (*isInstance)(const Object*), bool hidden);
void SetMetamethod(lua_State* L, ClassInfo* cls, const char* event, lua_CFunction fn);
// Pushes the object's userdata with its dynamic exported class; nil when null or destroyed.
void PushObject(lua_State* L, Object* object);
// Gives the userdata at idx (pushed by PushObject) the object to own from now on: it is
// destroyed with the last Lua value that holds it. Makes no Lua allocation.
void TakeOwnership(lua_State* L, int idx, std::unique_ptr<Object> object);
// Makes the userdata at idx (pushed by PushObject) a shared owner of the object, unless it
// owns it already: the object then lives while Lua or any other owner holds it.
void ShareOwnership(lua_State* L, int idx, std::shared_ptr<Object> object);
// Pushes the userdata of a plain-class instance with nothing in it yet; throws when the
// class is not exported. The caller fills in ptr, owner, then cls: made after Lua has
// allocated, the owner is never alive in a frame a Lua error could jump over.
Box* PushEmptyBox(lua_State* L, const ClassInfo* cls, const std::type_info& type);
// Pushes a borrowed plain-class instance: the C++ side keeps it alive.
inline void PushPlain(lua_State* L, const ClassInfo* cls, const std::type_info& type, void* ptr) {
    Box* box = PushEmptyBox(L, cls, type);
    box->ptr = ptr;
    box->cls = cls;
}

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

}  // namespace kelm::engine::lua::detail
