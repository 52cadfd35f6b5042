#include "engine/lua/LuaClass.h"

#include <cmath>
#include <cstdio>

namespace kelm::engine::lua {

namespace detail {

namespace {

// Below RegisterClass and PlaceGlobal, which run them in protected steps.
void MakeClassTables(lua_State* L, ClassInfo* c, bool hidden);
void PlaceGlobalRaw(lua_State* L, std::string_view path);

int InvokeSet(lua_State* L) {
    return Dispatch(L, *static_cast<const OverloadSet*>(lua_touserdata(L, lua_upvalueindex(1))));
}

Box* CheckedBox(lua_State* L, int idx) {
    Box* box = ToBox(L, idx);
    if (!box) ThrowExpected(L, idx, "exported object");
    if (box->cls->hostObject && !box->object.Get()) throw LuaException("attempt to use a destroyed " + box->cls->name);
    return box;
}

// Finds `key` (at index 2) in the members of the class chain; leaves it at the top.
int FindMember(lua_State* L, const ClassInfo* cls) {
    for (const ClassInfo* c = cls; c; c = c->base) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, c->members);
        lua_pushvalue(L, 2);
        const int t = lua_rawget(L, -2);
        if (t != LUA_TNIL) {
            lua_remove(L, -2);
            return t;
        }
        lua_pop(L, 2);
    }
    return LUA_TNIL;
}

int InstanceIndex(lua_State* L) {
    Box* box = CheckedBox(L, 1);
    if (lua_type(L, 2) != LUA_TSTRING) {
        lua_pushnil(L);
        return 1;
    }
    CheckStack(L, 4);
    const int t = FindMember(L, box->cls);
    if (t == LUA_TLIGHTUSERDATA) {
        const auto* p = static_cast<const PropertyInfo*>(lua_touserdata(L, -1));
        if (!p->getter) throw LuaException("property '" + p->name + "' of " + box->cls->name + " cannot be read");
        lua_settop(L, 2);
        return p->getter->Call(L, 1, Site{&p->name, SiteKind::Getter});
    }
    if (t == LUA_TNIL) lua_pushnil(L);
    return 1;
}

int InstanceNewIndex(lua_State* L) {
    Box* box = CheckedBox(L, 1);
    if (lua_type(L, 2) != LUA_TSTRING)
        throw LuaException("attempt to set a " + TypeNameAt(L, 2) + " key on " + box->cls->name);
    CheckStack(L, 4);
    const std::string key = lua_tostring(L, 2);
    const int t = FindMember(L, box->cls);
    if (t == LUA_TLIGHTUSERDATA) {
        const auto* p = static_cast<const PropertyInfo*>(lua_touserdata(L, -1));
        if (!p->setter) throw LuaException("property '" + key + "' of " + box->cls->name + " is read-only");
        lua_settop(L, 3);
        lua_remove(L, 2);
        p->setter->Call(L, 1, Site{&p->name, SiteKind::Setter});
        return 0;
    }
    if (t == LUA_TFUNCTION) throw LuaException("cannot assign to method '" + key + "' of " + box->cls->name);
    throw LuaException("attempt to set unknown member '" + key + "' of " + box->cls->name);
}

int InstanceEq(lua_State* L) {
    const Box* a = ToBox(L, 1);
    const Box* b = ToBox(L, 2);
    bool same = false;
    if (a && b) {
        if (a->cls->hostObject && b->cls->hostObject)
            same = a->object.id() == b->object.id();
        else if (!a->cls->hostObject && !b->cls->hostObject)
            same = a->ptr == b->ptr;
    }
    lua_pushboolean(L, same ? 1 : 0);
    return 1;
}

// Formatted by Lua: no C++ string is alive while it allocates.
int InstanceToString(lua_State* L) {
    const Box* box = ToBox(L, 1);
    if (!box) ThrowExpected(L, 1, "exported object");
    const char* name = box->cls->name.c_str();
    if (!box->cls->hostObject)
        lua_pushfstring(L, "%s: %p", name, box->ptr);
    else if (box->object.Get())
        lua_pushfstring(L, "%s (%I)", name, static_cast<lua_Integer>(box->object.id()));
    else
        lua_pushfstring(L, "%s (destroyed)", name);
    return 1;
}

// No C++ exception can leave here: releasing a box only drops handles.
int InstanceGc(lua_State* L) {
    auto* box = static_cast<Box*>(lua_touserdata(L, 1));
    if (box && IsSealedBox(box, lua_rawlen(L, 1)) && box->cls) {
        box->owner.reset();
        box->object.Reset();
        box->cls = nullptr;
    }
    return 0;
}

const ClassInfo* UpvalueClass(lua_State* L) {
    return static_cast<const ClassInfo*>(lua_touserdata(L, lua_upvalueindex(1)));
}

int StaticIndex(lua_State* L) {
    const ClassInfo* cls = UpvalueClass(L);
    if (lua_type(L, 2) != LUA_TSTRING) {
        lua_pushnil(L);
        return 1;
    }
    CheckStack(L, 4);
    for (const ClassInfo* c = cls; c; c = c->base) {
        if (c != cls && c->classTable != LUA_NOREF) {
            // Statics of a base are reachable through the derived class table.
            lua_rawgeti(L, LUA_REGISTRYINDEX, c->classTable);
            lua_pushvalue(L, 2);
            if (lua_rawget(L, -2) != LUA_TNIL) return 1;
            lua_pop(L, 2);
        }
        lua_rawgeti(L, LUA_REGISTRYINDEX, c->statics);
        lua_pushvalue(L, 2);
        if (lua_rawget(L, -2) == LUA_TLIGHTUSERDATA) {
            const auto* p = static_cast<const PropertyInfo*>(lua_touserdata(L, -1));
            if (!p->getter) throw LuaException("static property '" + p->name + "' of " + c->name + " cannot be read");
            lua_settop(L, 2);
            return p->getter->Call(L, 3, Site{&p->name, SiteKind::StaticGetter});
        }
        lua_pop(L, 2);
    }
    lua_pushnil(L);
    return 1;
}

int StaticNewIndex(lua_State* L) {
    const ClassInfo* cls = UpvalueClass(L);
    if (lua_type(L, 2) == LUA_TSTRING) {
        CheckStack(L, 4);
        for (const ClassInfo* c = cls; c; c = c->base) {
            lua_rawgeti(L, LUA_REGISTRYINDEX, c->statics);
            lua_pushvalue(L, 2);
            if (lua_rawget(L, -2) == LUA_TLIGHTUSERDATA) {
                const auto* p = static_cast<const PropertyInfo*>(lua_touserdata(L, -1));
                if (!p->setter) throw LuaException("static property '" + p->name + "' of " + c->name + " is read-only");
                lua_settop(L, 3);
                lua_remove(L, 1);
                lua_remove(L, 1);
                p->setter->Call(L, 1, Site{&p->name, SiteKind::StaticSetter});
                return 0;
            }
            lua_pop(L, 2);
        }
    }
    // Scripts may add their own members to a class table.
    if (lua_isnil(L, 2)) throw LuaException("table index is nil");
    if (lua_type(L, 2) == LUA_TNUMBER && !lua_isinteger(L, 2) && std::isnan(lua_tonumber(L, 2)))
        throw LuaException("table index is NaN");
    lua_settop(L, 3);
    lua_rawset(L, 1);
    return 0;
}

// Calls the constructors through the same dispatch as any overload set.
int ConstructorCall(lua_State* L) {
    const ClassInfo* cls = UpvalueClass(L);
    if (!cls->constructors) throw LuaException(cls->name + " cannot be constructed from Lua");
    return Dispatch(L, *cls->constructors);
}

void RawSetField(lua_State* L, int table, const char* key, lua_CFunction fn, const void* upvalue = nullptr) {
    table = lua_absindex(L, table);
    lua_pushstring(L, key);
    if (upvalue) {
        lua_pushlightuserdata(L, const_cast<void*>(upvalue));
        lua_pushcclosure(L, fn, 1);
    } else {
        lua_pushcfunction(L, fn);
    }
    lua_rawset(L, table);
}

bool ForbiddenMeta(const std::string& event) {
    return event == "__index" || event == "__newindex" || event == "__gc" || event == "__metatable" ||
           event == "__name" || event == "__mode";
}

}  // namespace

// ---- classes --------------------------------------------------------------------

ClassInfo* RegisterClass(lua_State* L, std::type_index type, std::string_view name, bool hostObject, ClassInfo* base,
                         void* (*upcast)(void*), bool (*isInstance)(const Object*), bool hidden) {
    EnvCore& core = CoreOf(L);
    if (ClassInfo* existing = FindClass(core, type)) {
        if (existing->name != name)
            Log::WarningF("Lua class {0} is already exported as {1}; keeping {1}", std::string(name), existing->name);
        return existing;
    }
    auto owned = std::make_unique<ClassInfo>(type);
    ClassInfo* c = owned.get();
    c->name = std::string(name);
    c->base = base;
    c->depth = base ? base->depth + 1 : 0;
    c->upcast = base ? upcast : nullptr;
    c->hostObject = hostObject;
    c->isInstance = isInstance;
    Protected(
        L, [c, hidden](lua_State* S) { MakeClassTables(S, c, hidden); }, 0);
    core.classes.emplace(type, std::move(owned));
    if (hostObject) core.dynamicClasses.clear();
    return c;
}

namespace {

// The class's tables: members, statics, the instance metatable and the class table.
void MakeClassTables(lua_State* L, ClassInfo* c, bool hidden) {
    CheckStack(L, 8);
    const ClassInfo* base = c->base;
    lua_newtable(L);
    c->members = luaL_ref(L, LUA_REGISTRYINDEX);
    lua_newtable(L);
    c->statics = luaL_ref(L, LUA_REGISTRYINDEX);

    lua_newtable(L);
    if (base) {
        // Metamethods of the base (arithmetic, __eq, __tostring) carry over.
        lua_rawgeti(L, LUA_REGISTRYINDEX, base->metatable);
        lua_pushnil(L);
        while (lua_next(L, -2) != 0) {
            lua_pushvalue(L, -2);
            lua_insert(L, -2);
            lua_rawset(L, -5);
        }
        lua_pop(L, 1);
    }
    lua_pushstring(L, c->name.c_str());
    lua_setfield(L, -2, "__name");
    lua_pushstring(L, c->name.c_str());
    lua_setfield(L, -2, "__metatable");  // scripts cannot reach __gc
    RawSetField(L, -1, "__index", &ExceptionBarrier<&InstanceIndex>);
    RawSetField(L, -1, "__newindex", &ExceptionBarrier<&InstanceNewIndex>);
    RawSetField(L, -1, "__gc", &InstanceGc);
    if (!base) {
        RawSetField(L, -1, "__eq", &ExceptionBarrier<&InstanceEq>);
        RawSetField(L, -1, "__tostring", &ExceptionBarrier<&InstanceToString>);
    }
    lua_pushboolean(L, 1);
    lua_rawsetp(L, -2, &kBoxKey);
    c->metatable = luaL_ref(L, LUA_REGISTRYINDEX);

    if (!hidden) {
        lua_newtable(L);
        lua_newtable(L);
        RawSetField(L, -1, "__index", &ExceptionBarrier<&StaticIndex>, c);
        RawSetField(L, -1, "__newindex", &ExceptionBarrier<&StaticNewIndex>, c);
        RawSetField(L, -1, "__call", &ExceptionBarrier<&ConstructorCall>, c);
        lua_pushstring(L, c->name.c_str());
        lua_setfield(L, -2, "__name");
        lua_pushstring(L, c->name.c_str());
        lua_setfield(L, -2, "__metatable");  // scripts cannot swap the statics' handlers
        lua_setmetatable(L, -2);
        lua_pushvalue(L, -1);
        c->classTable = luaL_ref(L, LUA_REGISTRYINDEX);
        lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
        lua_pushstring(L, c->name.c_str());
        if (lua_rawget(L, -2) != LUA_TNIL) Log::WarningF("Lua class {0} replaces a global of that name", c->name);
        lua_pop(L, 2);
        PlaceGlobal(L, c->name);
    }
}

}  // namespace

void AddFunction(lua_State* L, ClassInfo* c, SiteKind kind, std::string_view name, std::unique_ptr<Callable> fn) {
    EnvCore& core = CoreOf(L);
    const std::string key(name);
    OverloadSet* set = nullptr;
    std::unordered_map<std::string, OverloadSet*>* sets = nullptr;
    switch (kind) {
        case SiteKind::Method:
            if (c->props.count(key)) {
                Log::ErrorF("Lua class {0}: '{1}' is already a property", c->name, key);
                return;
            }
            sets = &c->methods;
            break;
        case SiteKind::Static:
            if (c->staticProps.count(key)) {
                Log::ErrorF("Lua class {0}: '{1}' is already a static property", c->name, key);
                return;
            }
            if (c->classTable == LUA_NOREF) {
                Log::ErrorF("Lua class {0} has no class table for static '{1}'", c->name, key);
                return;
            }
            sets = &c->staticFns;
            break;
        case SiteKind::Meta:
            if (ForbiddenMeta(key)) {
                Log::ErrorF("Lua class {0}: the binding owns {1}", c->name, key);
                return;
            }
            sets = &c->metas;
            break;
        default:
            set = c->constructors;
            break;
    }
    if (sets) {
        auto it = sets->find(key);
        if (it != sets->end()) set = it->second;
    }
    if (!set) {
        auto owned = std::make_unique<OverloadSet>();
        set = owned.get();
        set->name = key;
        set->kind = kind;
        set->base = kind == SiteKind::Constructor ? 2 : 1;
        set->unary = kind == SiteKind::Meta && (key == "__unm" || key == "__len" || key == "__bnot");
        set->owner = c->name;
        set->equality = kind == SiteKind::Meta && key == "__eq";
        core.overloads.push_back(std::move(owned));
        if (sets) (*sets)[key] = set;
        int table = LUA_NOREF;
        switch (kind) {
            case SiteKind::Method:
                table = c->members;
                break;
            case SiteKind::Static:
                table = c->classTable;
                break;
            case SiteKind::Meta:
                table = c->metatable;
                break;
            default:
                c->constructors = set;
                break;
        }
        if (table != LUA_NOREF) {
            Protected(
                L,
                [table, &key, set](lua_State* S) {
                    lua_rawgeti(S, LUA_REGISTRYINDEX, table);
                    RawSetField(S, -1, key.c_str(), &ExceptionBarrier<&InvokeSet>, set);
                },
                0);
        }
    }
    set->overloads.push_back(std::move(fn));
}

void AddProperty(lua_State* L, ClassInfo* c, bool isStatic, std::string_view name, std::unique_ptr<Callable> getter,
                 std::unique_ptr<Callable> setter) {
    EnvCore& core = CoreOf(L);
    const std::string key(name);
    if (isStatic ? c->staticFns.count(key) : c->methods.count(key)) {
        Log::ErrorF("Lua class {0}: '{1}' is already a function", c->name, key);
        return;
    }
    // A getter takes the object (or nothing, for statics); a setter also the value.
    const int self = isStatic ? 0 : 1;
    auto takes = [](const Callable* fn, int n) { return fn->minArgs <= n && n <= fn->maxArgs; };
    if ((getter && !takes(getter.get(), self)) || (setter && !takes(setter.get(), self + 1))) {
        Log::ErrorF("Lua class {0}: wrong parameters for the accessors of '{1}'", c->name, key);
        return;
    }
    auto& props = isStatic ? c->staticProps : c->props;
    PropertyInfo* p = nullptr;
    if (auto it = props.find(key); it != props.end()) {
        p = it->second;
    } else {
        auto owned = std::make_unique<PropertyInfo>();
        p = owned.get();
        p->name = key;
        core.properties.push_back(std::move(owned));
        props[key] = p;
        Protected(
            L,
            [table = isStatic ? c->statics : c->members, &key, p](lua_State* S) {
                lua_rawgeti(S, LUA_REGISTRYINDEX, table);
                lua_pushlightuserdata(S, p);
                lua_setfield(S, -2, key.c_str());
            },
            0);
    }
    if (getter) p->getter = std::move(getter);
    if (setter) p->setter = std::move(setter);
}

void SetMetamethod(lua_State* L, ClassInfo* c, const char* event, lua_CFunction fn) {
    Protected(
        L,
        [c, event, fn](lua_State* S) {
            lua_rawgeti(S, LUA_REGISTRYINDEX, c->metatable);
            RawSetField(S, -1, event, fn);
        },
        0);
}

void PlaceGlobal(lua_State* L, std::string_view path) {
    Protected(
        L, [path](lua_State* S) { PlaceGlobalRaw(S, path); }, 0, 1);
}

namespace {

void PlaceGlobalRaw(lua_State* L, std::string_view path) {
    CheckStack(L, 5);
    const int value = lua_gettop(L);
    lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    size_t start = 0;
    while (true) {
        const size_t dot = path.find('.', start);
        const std::string_view part = path.substr(start, dot == std::string_view::npos ? dot : dot - start);
        lua_pushlstring(L, part.data(), part.size());
        if (dot == std::string_view::npos) {
            lua_pushvalue(L, value);
            lua_rawset(L, -3);
            break;
        }
        lua_pushvalue(L, -1);
        const int t = lua_rawget(L, -3);
        if (t == LUA_TNIL) {
            lua_pop(L, 1);
            lua_newtable(L);
            lua_pushvalue(L, -1);
            lua_insert(L, -3);  // tables: parent, new, key, new
            lua_rawset(L, -4);
        } else if (t != LUA_TTABLE) {
            Log::ErrorF("Lua export {0}: '{1}' is not a table", std::string(path), std::string(part));
            break;
        } else {
            lua_remove(L, -2);  // the key
        }
        lua_remove(L, -2);  // the parent
        start = dot + 1;
    }
    lua_settop(L, value - 1);
}

}  // namespace

}  // namespace detail

LuaEnum::LuaEnum(LuaEnv& env, std::string_view name, const std::vector<std::pair<std::string, lua_Integer>>& values)
    : L_(env.state()), name_(name) {
    if (!L_) throw LuaException("the Lua environment was disposed");
    detail::Protected(
        L_,
        [&values](lua_State* S) {
            CheckStack(S, 4);
            lua_createtable(S, 0, static_cast<int>(values.size()));
            for (const auto& [key, value] : values) {
                lua_pushlstring(S, key.data(), key.size());
                lua_pushinteger(S, value);
                lua_rawset(S, -3);
            }
        },
        1);
    detail::StackGuard guard(L_, lua_gettop(L_) - 1);
    table_ = LuaRef::FromStack(L_, -1);
    detail::PlaceGlobal(L_, name_);
}

LuaEnum& LuaEnum::Namespace(std::string_view path) {
    table_.Push(L_);
    detail::PlaceGlobal(L_, std::string(path) + "." + name_);
    return *this;
}

}  // namespace kelm::engine::lua
