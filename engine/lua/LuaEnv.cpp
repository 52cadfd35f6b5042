#include "engine/lua/LuaEnv.h"

#include <atomic>
#include <initializer_list>
#include <string_view>

#include "engine/log/Log.h"
#include "engine/lua/LuaClass.h"

extern "C" {
#if __has_include(<lua-cjson.h>)
#include <lua-cjson.h>
#else
int luaopen_cjson(lua_State* L);
#endif
}

#if __has_include("engine/lua/LuaModules.h")
#include "engine/lua/LuaModules.h"
#define KELM_LUA_HAS_MODULES 1
#endif

namespace kelm::engine::lua {

namespace {

std::atomic<uint64_t> g_generation{0};
LuaEnv* g_current = nullptr;

// Message handler of every call from C++: keeps Lua's message and the traceback
// apart, as {message, traceback}, for LuaException.
int Traceback(lua_State* L) {
    size_t n = 0;
    const char* msg = lua_tolstring(L, 1, &n);
    if (!msg) {
        if (luaL_callmeta(L, 1, "__tostring") && lua_type(L, -1) == LUA_TSTRING)
            msg = lua_tolstring(L, -1, &n);
        else
            msg = lua_pushfstring(L, "(error object is a %s value)", luaL_typename(L, 1));
        if (!msg) msg = "?";
        n = std::char_traits<char>::length(msg);
    }
    lua_createtable(L, 2, 0);
    lua_pushlstring(L, msg, n);
    lua_rawseti(L, -2, 1);
    luaL_traceback(L, L, nullptr, 1);
    lua_rawseti(L, -2, 2);
    return 1;
}

bool Running(lua_State* L) {
    lua_Debug ar;
    return lua_getstack(L, 0, &ar) != 0 || detail::CoreOf(L).callDepth > 0;
}

// coroutine.running: the call thread stands in for the main thread, so scripts get the
// main thread's value there and never a handle on the call thread itself.
int CoroutineRunning(lua_State* L) {
    if (L == detail::CoreOf(L).callThread) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_MAINTHREAD);
        lua_pushboolean(L, 1);
        return 2;
    }
    const bool main = lua_pushthread(L) == 1;
    lua_pushboolean(L, main ? 1 : 0);
    return 2;
}

// coroutine.resume, refusing the call thread (the raw resume is upvalue 1).
int CoroutineResume(lua_State* L) {
    if (lua_type(L, 1) == LUA_TTHREAD && lua_tothread(L, 1) == detail::CoreOf(L).callThread) {
        lua_pushboolean(L, 0);
        lua_pushliteral(L, "cannot resume the host's call thread");
        return 2;
    }
    const int n = lua_gettop(L);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, n, LUA_MULTRET);
    return lua_gettop(L);
}

// load for scripts: text chunks only, whatever mode is asked for (the raw load is
// upvalue 1). An explicit env argument, nil included, stays explicit.
int TextLoad(lua_State* L) {
    const int n = lua_gettop(L);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_pushvalue(L, 1);
    if (n >= 2)
        lua_pushvalue(L, 2);
    else
        lua_pushnil(L);
    lua_pushliteral(L, "t");
    int args = 3;
    if (n >= 4) {
        lua_pushvalue(L, 4);
        ++args;
    }
    lua_call(L, args, LUA_MULTRET);
    return lua_gettop(L) - n;
}

// package.path and package.cpath read as "" and cannot be set: modules come from
// preload and the content searcher only.
int PackageNewIndex(lua_State* L) {
    const char* key = lua_tostring(L, 2);
    if (key && (std::string_view(key) == "path" || std::string_view(key) == "cpath"))
        return luaL_error(L, "package.%s is fixed: modules come from the content only", key);
    lua_rawset(L, 1);
    return 0;
}

std::string ChunkName(std::string_view name) {
    if (!name.empty() && (name[0] == '@' || name[0] == '=')) return std::string(name);
    return "@" + std::string(name);
}

// package.searchers[2]: asks the environment's searchers in order.
int ContentSearcher(lua_State* L) {
    const std::string name = LuaType<std::string>::Get(L, 1);
    detail::EnvCore& core = detail::CoreOf(L);
    // By index: a searcher may add another while it runs.
    for (size_t i = 0; i < core.searchers.size(); ++i) {
        const LuaSearcher searcher = core.searchers[i];
        std::optional<LuaModuleSource> source = searcher ? searcher(name) : std::nullopt;
        if (!source) continue;
        const std::string& shown = source->chunkName.empty() ? name : source->chunkName;
        const std::string chunk = ChunkName(shown);
        if (luaL_loadbufferx(L, source->text.data(), source->text.size(), chunk.c_str(), "t") != LUA_OK) {
            const char* err = lua_tostring(L, -1);
            throw LuaException("error loading module '" + name + "' from '" + shown + "':\n\t" + (err ? err : "?"));
        }
        lua_pushlstring(L, shown.data(), shown.size());
        return 2;
    }
    const std::string miss = "\n\tno module '" + name + "' in the content searchers";
    lua_pushlstring(L, miss.data(), miss.size());
    return 1;
}

int IsNullBody(lua_State* L) {
    bool null = lua_isnoneornil(L, 1);
    if (!null)
        if (const detail::Box* box = detail::ToBox(L, 1)) null = box->cls->hostObject && !box->object.Get();
    lua_pushboolean(L, null ? 1 : 0);
    return 1;
}

int TypeNameBody(lua_State* L) {
    if (const detail::Box* box = detail::ToBox(L, 1))
        lua_pushstring(L, box->cls->name.c_str());
    else
        lua_pushstring(L, luaL_typename(L, 1));
    return 1;
}

// "luabind.util": isnull(v) as the global IsNull; typename(v) gives the exported class
// name of an instance, Lua's type name for anything else.
int OpenUtil(lua_State* L) {
    lua_createtable(L, 0, 2);
    lua_pushcfunction(L, &ExceptionBarrier<&IsNullBody>);
    lua_setfield(L, -2, "isnull");
    lua_pushcfunction(L, &ExceptionBarrier<&TypeNameBody>);
    lua_setfield(L, -2, "typename");
    return 1;
}

// Opens `open`'s library as the global `name` with only the fields in `keep`; the full
// table is never reachable (package.loaded holds the reduced one too).
void OpenReduced(lua_State* L, const char* name, lua_CFunction open, std::initializer_list<const char*> keep) {
    lua_pushcfunction(L, open);
    lua_call(L, 0, 1);
    lua_createtable(L, 0, static_cast<int>(keep.size()));
    for (const char* field : keep) {
        lua_getfield(L, -2, field);
        lua_setfield(L, -2, field);
    }
    lua_getfield(L, LUA_REGISTRYINDEX, LUA_LOADED_TABLE);
    lua_pushvalue(L, -2);
    lua_setfield(L, -2, name);
    lua_pop(L, 1);
    lua_setglobal(L, name);
    lua_pop(L, 1);
}

// What downloaded scripts may use: no io; of os only the clock and dates; of debug only
// traceback; no file loading; modules from preload and the content only; text chunks only.
void OpenSandboxedLibraries(lua_State* L) {
    static const luaL_Reg kWhole[] = {
        {"_G", luaopen_base},
        {LUA_LOADLIBNAME, luaopen_package},
        {LUA_COLIBNAME, luaopen_coroutine},
        {LUA_TABLIBNAME, luaopen_table},
        {LUA_STRLIBNAME, luaopen_string},
        {LUA_MATHLIBNAME, luaopen_math},
        {LUA_UTF8LIBNAME, luaopen_utf8},
    };
    for (const luaL_Reg& lib : kWhole) {
        luaL_requiref(L, lib.name, lib.func, 1);
        lua_pop(L, 1);
    }
    OpenReduced(L, LUA_OSLIBNAME, luaopen_os, {"time", "clock", "date", "difftime"});
    OpenReduced(L, LUA_DBLIBNAME, luaopen_debug, {"traceback"});

    lua_pushnil(L);
    lua_setglobal(L, "dofile");
    lua_pushnil(L);
    lua_setglobal(L, "loadfile");
    // Crafted bytecode can break the interpreter's memory safety.
    lua_getglobal(L, "load");
    lua_pushcclosure(L, &TextLoad, 1);
    lua_setglobal(L, "load");

    lua_getglobal(L, LUA_COLIBNAME);
    lua_pushcfunction(L, &CoroutineRunning);
    lua_setfield(L, -2, "running");
    lua_getfield(L, -1, "resume");
    lua_pushcclosure(L, &CoroutineResume, 1);
    lua_setfield(L, -2, "resume");
    lua_pop(L, 1);

    lua_getglobal(L, LUA_LOADLIBNAME);
    for (const char* field : {"loadlib", "searchpath", "path", "cpath"}) {
        lua_pushnil(L);
        lua_setfield(L, -2, field);
    }
    // {preload, Lua files, C, C root} becomes {preload, content}.
    lua_getfield(L, -1, "searchers");
    lua_pushcfunction(L, &ExceptionBarrier<&ContentSearcher>);
    lua_rawseti(L, -2, 2);
    for (int i : {4, 3}) {
        lua_pushnil(L);
        lua_rawseti(L, -2, i);
    }
    lua_pop(L, 1);
    lua_createtable(L, 0, 3);
    lua_createtable(L, 0, 2);
    lua_pushliteral(L, "");
    lua_setfield(L, -2, "path");
    lua_pushliteral(L, "");
    lua_setfield(L, -2, "cpath");
    lua_setfield(L, -2, "__index");
    lua_pushcfunction(L, &PackageNewIndex);
    lua_setfield(L, -2, "__newindex");
    lua_pushboolean(L, 0);
    lua_setfield(L, -2, "__metatable");
    lua_setmetatable(L, -2);
    lua_pop(L, 1);
}

}  // namespace

namespace detail {

EnvCore::EnvCore() = default;
EnvCore::~EnvCore() = default;

void EnvCore::QueueRelease(int ref, uint64_t gen) {
    std::lock_guard<std::mutex> lock(releaseMutex);
    if (disposed || gen != generation || ref < 0) return;
    released.push_back(ref);
}

lua_State* UsableState(const EnvCore& core) {
    if (!core.L) throw LuaException("the Lua environment was disposed");
    if (std::this_thread::get_id() != core.mainThread) throw LuaException("Lua used off the main thread");
    return core.L;
}

}  // namespace detail

LuaEnv::LuaEnv() : core_(std::make_shared<detail::EnvCore>()) {
    lua_State* L = luaL_newstate();
    if (!L) throw LuaException("cannot create a Lua state: out of memory");
    core_->L = L;
    core_->generation = ++g_generation;
    core_->mainThread = std::this_thread::get_id();
    *static_cast<detail::EnvCore**>(lua_getextraspace(L)) = core_.get();

    core_->handler = &Traceback;
    core_->callThread = lua_newthread(L);  // inherits the extra space set above
    luaL_ref(L, LUA_REGISTRYINDEX);
    lua_pushcfunction(core_->callThread, &Traceback);
    OpenSandboxedLibraries(L);
    lua_newtable(L);
    lua_createtable(L, 0, 1);
    lua_pushliteral(L, "v");
    lua_setfield(L, -2, "__mode");
    lua_setmetatable(L, -2);
    core_->objectCache = luaL_ref(L, LUA_REGISTRYINDEX);

    lua_pushcfunction(L, &ExceptionBarrier<&IsNullBody>);
    lua_setglobal(L, "IsNull");
    AddBuiltin("luabind.util", &OpenUtil);
    RegisterBuiltinModules(*this);
    g_current = this;
}

LuaEnv::~LuaEnv() {
    Dispose();
    if (core_->closing) Log::Error("Lua environment destroyed from inside a Lua call; its state is left open");
}

LuaEnv* LuaEnv::Current() { return g_current; }

void LuaEnv::Step() {
    lua_State* L = core_->L;
    if (!L) {
        if (core_->closing) Dispose();
        return;
    }
    std::vector<int> refs;
    {
        std::lock_guard<std::mutex> lock(core_->releaseMutex);
        refs.swap(core_->released);
    }
    // Protected: a script's __gc may raise, and freeing a slot may grow the registry.
    try {
        detail::Protected(
            L,
            [&refs](lua_State* S) {
                for (int ref : refs) luaL_unref(S, LUA_REGISTRYINDEX, ref);
                lua_gc(S, LUA_GCSTEP, 0);
            },
            0);
    } catch (const LuaException& e) {
        Log::ErrorF("Lua collection step: {0}", e.message());
    }
}

void LuaEnv::Dispose() {
    if (lua_State* L = core_->L) {
        {
            std::lock_guard<std::mutex> lock(core_->releaseMutex);
            core_->disposed = true;
            core_->released.clear();
        }
        // Null first: references dropped or used by finalizers during the close see the disposal.
        core_->L = nullptr;
        core_->closing = L;
        ++g_generation;
        if (g_current == this) g_current = nullptr;
        if (Running(L)) {
            Log::Warning("Lua environment disposed from inside a Lua call; the state closes after the call returns");
            return;
        }
    }
    lua_State* L = core_->closing;
    if (!L || Running(L)) return;
    core_->closing = nullptr;
    core_->callThread = nullptr;
    lua_close(L);
    // The registrations may hold references (searchers, callbacks) back to the core.
    core_->searchers.clear();
    core_->dynamicClasses.clear();
    core_->classes.clear();
    core_->overloads.clear();
    core_->properties.clear();
}

void LuaEnv::AddSearcher(LuaSearcher searcher) {
    detail::UsableState(*core_);
    core_->searchers.push_back(std::move(searcher));
}

void LuaEnv::SetFileAccess(LuaFileAccess access) {
    lua_State* L = detail::UsableState(*core_);
    core_->fileAccess = std::move(access);
    lua::SetFileAccess(L, &core_->fileAccess);
}

void LuaEnv::AddBuiltin(std::string_view name, lua_CFunction open) {
    lua_State* L = detail::UsableState(*core_);
    detail::Protected(
        L,
        [name, open](lua_State* S) {
            luaL_getsubtable(S, LUA_REGISTRYINDEX, LUA_PRELOAD_TABLE);
            lua_pushlstring(S, name.data(), name.size());
            lua_pushcfunction(S, open);
            lua_rawset(S, -3);
        },
        0);
}

LuaResults LuaEnv::DoString(std::string_view code, std::string_view chunkName) {
    return RunChunk(code, ChunkName(chunkName));
}

LuaResults LuaEnv::RunChunk(std::string_view code, std::string_view chunkName) {
    lua_State* L = detail::UsableState(*core_);
    CheckStack(L, 3);
    detail::StackGuard guard(L);
    const int handler = guard.top + 1;
    detail::PushHandler(L);
    const std::string name(chunkName);
    if (luaL_loadbufferx(L, code.data(), code.size(), name.c_str(), "t") != LUA_OK) {
        size_t n = 0;
        const char* msg = lua_tolstring(L, -1, &n);
        throw LuaException(msg ? std::string(msg, n) : "cannot load " + name);
    }
    detail::PCall(L, handler, 0, LUA_MULTRET);
    return detail::CollectResults(L, handler + 1);
}

LuaRef LuaEnv::Globals() const {
    lua_State* L = detail::UsableState(*core_);
    CheckStack(L, 1);
    lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    LuaRef globals = LuaRef::FromStack(L, -1);
    lua_pop(L, 1);
    return globals;
}

void RegisterBuiltinModules(LuaEnv& env) {
    env.AddBuiltin("CJson", &luaopen_cjson);
#ifdef KELM_LUA_HAS_MODULES
    env.AddBuiltin("pb", &luaopen_pb);
    env.AddBuiltin("sqlite", &luaopen_sqlite);
#endif
}

}  // namespace kelm::engine::lua
