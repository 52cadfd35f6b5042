/*
 * Moves C++ instances in and out of Lua as sealed Box userdata. PushObject reuses the
 * environment's cached userdata for a host object, or picks an exported class through DynamicClass
 * and builds a new box; PushEmptyBox prepares one for a plain instance that the caller fills in.
 * On the way back, ToBox accepts a userdata only when both its seal and its metatable mark match,
 * and CastTo then walks the base chain to the wanted type. Ownership is attached afterwards, to a
 * box already on the stack.
 */
#include "engine/lua/LuaClassInfo.h"

#include <cxxabi.h>

#include <cstdlib>
#include <new>
#include <random>

#include "engine/lua/LuaError.h"
#include "engine/lua/LuaStack.h"

namespace kelm::engine::lua::detail {

const char kBoxKey = 0;

namespace {

// Per process, so a seal cannot be known in advance.
uintptr_t SealSecret() {
    static const uintptr_t secret = [] {
        std::random_device rd;
        return (static_cast<uintptr_t>(rd()) << 32) ^ rd() ^ 1;
    }();
    return secret;
}

// Mixing in the address ties a seal to one box: the same bytes copied to another userdata no
// longer match.
uintptr_t SealFor(const Box* box) { return SealSecret() ^ reinterpret_cast<uintptr_t>(box); }

const ClassInfo* DynamicClass(EnvCore& core, Object* o) {
    const std::type_index type = typeid(*o);
    if (auto it = core.dynamicClasses.find(type); it != core.dynamicClasses.end()) return it->second;
    const ClassInfo* found = nullptr;
    if (auto it = core.classes.find(type); it != core.classes.end() && it->second->hostObject) {
        found = it->second.get();
    } else {
        // The most derived exported class the object is an instance of.
        for (const auto& [t, c] : core.classes)
            if (c->hostObject && c->isInstance && c->isInstance(o) && (!found || c->depth > found->depth))
                found = c.get();
    }
    if (!found) throw LuaException("cannot pass a " + CppName(typeid(*o)) + " to Lua: its class is not exported");
    // Reached only on success, so a type that failed is looked up afresh next time.
    core.dynamicClasses.emplace(type, found);
    return found;
}

}  // namespace

void Seal(Box* box) noexcept { box->seal = SealFor(box); }

bool IsSealedBox(const void* p, size_t size) noexcept {
    // The size is compared first, so a smaller userdata is never read past its end.
    if (!p || size != sizeof(Box)) return false;
    const Box* box = static_cast<const Box*>(p);
    return box->seal == SealFor(box);
}

std::string CppName(const std::type_info& type) {
    int status = 0;
    char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string out = (status == 0 && name) ? name : type.name();
    std::free(name);
    return out;
}

Box* ToBox(lua_State* L, int idx) noexcept {
    if (lua_type(L, idx) != LUA_TUSERDATA) return nullptr;
    if (!IsSealedBox(lua_touserdata(L, idx), lua_rawlen(L, idx))) return nullptr;
    if (!lua_checkstack(L, 2) || !lua_getmetatable(L, idx)) return nullptr;
    // A raw read runs no metamethod, so no script code can raise inside this noexcept function.
    lua_rawgetp(L, -1, &kBoxKey);
    const bool ours = lua_toboolean(L, -1) != 0;
    lua_pop(L, 2);
    if (!ours) return nullptr;
    auto* box = static_cast<Box*>(lua_touserdata(L, idx));
    // A box from PushEmptyBox has no class until its caller sets one, and counts as no instance
    // until then.
    return box->cls ? box : nullptr;
}

void* CastTo(const Box* box, const ClassInfo* target) {
    if (box->cls->hostObject) return nullptr;
    void* p = box->ptr;
    for (const ClassInfo* c = box->cls; c; c = c->base) {
        if (c == target) return p;
        if (!c->upcast) return nullptr;
        // Each step may shift the address. With C deriving from B and B from A, a C box asked for
        // A goes through two upcasts, C to B, then B to A.
        p = c->upcast(p);
    }
    return nullptr;
}

void PushObject(lua_State* L, Object* object) {
    if (!object || !object->IsAlive()) {
        lua_pushnil(L);
        return;
    }
    EnvCore& core = CoreOf(L);
    CheckStack(L, 4);
    const lua_Integer id = object->GetInstanceID();
    // One userdata per live object while Lua keeps it, so objects work as table keys.
    lua_rawgeti(L, LUA_REGISTRYINDEX, core.objectCache);
    if (lua_rawgeti(L, -1, id) == LUA_TUSERDATA) {
        lua_remove(L, -2);
        return;
    }
    lua_pop(L, 1);
    const ClassInfo* cls = DynamicClass(core, object);
    void* mem = lua_newuserdata(L, sizeof(Box));
    Seal(new (mem) Box{cls, nullptr, nullptr, Ref<Object>(object)});
    lua_rawgeti(L, LUA_REGISTRYINDEX, cls->metatable);
    lua_setmetatable(L, -2);
    lua_pushvalue(L, -1);
    // The stack is cache, box, box here, so -3 is the cache. Its values are weak, so this entry
    // doesn't keep the userdata alive.
    lua_rawseti(L, -3, id);
    lua_remove(L, -2);
}

void TakeOwnership(lua_State* L, int idx, std::unique_ptr<Object> object) {
    // When idx holds no box, the object is destroyed as this function returns.
    if (Box* box = ToBox(L, idx)) box->owner = std::shared_ptr<Object>(std::move(object));
}

void ShareOwnership(lua_State* L, int idx, std::shared_ptr<Object> object) {
    if (Box* box = ToBox(L, idx); box && !box->owner) box->owner = std::move(object);
}

Box* PushEmptyBox(lua_State* L, const ClassInfo* cls, const std::type_info& type) {
    if (!cls) throw LuaException("cannot pass a " + CppName(type) + " to Lua: its class is not exported");
    CheckStack(L, 2);
    auto* box = new (lua_newuserdata(L, sizeof(Box))) Box{nullptr, nullptr, nullptr, {}};
    Seal(box);
    lua_rawgeti(L, LUA_REGISTRYINDEX, cls->metatable);
    lua_setmetatable(L, -2);
    return box;
}

ClassInfo* FindClass(EnvCore& core, std::type_index type) {
    auto it = core.classes.find(type);
    return it == core.classes.end() ? nullptr : it->second.get();
}

}  // namespace kelm::engine::lua::detail
