#pragma once
// One Lua state with the host's rules: standard libraries, modules only from
// content (searchers and built-ins, never native libraries), chunks run under a
// traceback handler, a per-frame step, and a dispose after which every old
// reference reports the disposal instead of touching a closed state.
//
// Main thread only, except that LuaRef copies may be dropped on any thread.
#include <lua.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/lua/LuaError.h"
#include "engine/lua/LuaModules.h"

namespace kelm::engine::lua {

class LuaRef;
class LuaValue;
using LuaResults = std::vector<LuaValue>;

// Text of a module found by a searcher; the chunk name shows in error messages.
struct LuaModuleSource {
    std::string text;
    std::string chunkName;
};
// Returns the module's source, or nothing when it does not know the name.
using LuaSearcher = std::function<std::optional<LuaModuleSource>(const std::string& moduleName)>;

namespace detail {

struct ClassInfo;
struct OverloadSet;
struct PropertyInfo;

// What an environment shares with its references. It outlives the environment so
// that a reference kept past Dispose can tell, and so drops from other threads
// have somewhere to go.
struct EnvCore : std::enable_shared_from_this<EnvCore> {
    EnvCore();
    ~EnvCore();
    EnvCore(const EnvCore&) = delete;
    EnvCore& operator=(const EnvCore&) = delete;

    bool Alive(uint64_t gen) const { return L != nullptr && generation == gen; }
    // Called by the last copy of a reference: its slot is freed at the next Step.
    void QueueRelease(int ref, uint64_t gen);

    lua_State* L = nullptr;        // null once disposed (and while closing)
    lua_State* closing = nullptr;  // disposed while Lua was running: closed once it returns
    uint64_t generation = 0;
    std::thread::id mainThread;
    lua_CFunction handler = nullptr;  // message handler of calls from C++
    // Calls from the host run on this thread, whose stack holds just the handler at
    // index 1 while no such call is running (callDepth 0); nested calls use L.
    lua_State* callThread = nullptr;
    LuaFileAccess fileAccess;  // what the built-in modules may reach; nothing until set
    int callDepth = 0;
    int objectCache = LUA_NOREF;  // registry: weak table instance id -> userdata

    std::mutex releaseMutex;
    bool disposed = false;  // guarded by releaseMutex
    std::vector<int> released;

    std::vector<LuaSearcher> searchers;
    std::unordered_map<std::type_index, std::unique_ptr<ClassInfo>> classes;
    std::unordered_map<std::type_index, const ClassInfo*> dynamicClasses;
    std::vector<std::unique_ptr<OverloadSet>> overloads;
    std::vector<std::unique_ptr<PropertyInfo>> properties;
};

// The environment a state (or any of its coroutines) belongs to: kept in the
// state's extra space, which coroutines inherit.
inline EnvCore& CoreOf(lua_State* L) { return **static_cast<EnvCore**>(lua_getextraspace(L)); }

}  // namespace detail

class LuaEnv {
public:
    // Opens the standard libraries, applies the sandbox, registers "luabind.util",
    // the global IsNull and the built-in modules, and becomes the current environment.
    LuaEnv();
    ~LuaEnv();
    LuaEnv(const LuaEnv&) = delete;
    LuaEnv& operator=(const LuaEnv&) = delete;

    // The most recently created environment, until it is disposed; null then.
    static LuaEnv* Current();

    // Null once disposed.
    lua_State* state() const { return core_->L; }
    uint64_t Generation() const { return core_->generation; }
    bool IsDisposed() const { return core_->L == nullptr; }

    // Once per frame: frees the registry slots of dropped references, then runs an
    // incremental collection step. An error from a script finalizer is logged.
    void Step();
    // Closes the state. Later calls through old references throw LuaException.
    // Called while Lua is running (from a function Lua called), the environment is
    // disposed at once but the state closes at the next Step or Dispose, after the
    // running chunk has returned.
    void Dispose();

    // Asked in order, after package.preload, by `require`.
    void AddSearcher(LuaSearcher searcher);
    // A module opened by a C function on first `require`.
    void AddBuiltin(std::string_view name, lua_CFunction open);
    // Which files "pb" and "sqlite" may reach for scripts; until set, none.
    void SetFileAccess(LuaFileAccess access);

    // Runs a chunk and returns all its results. A syntax or runtime error throws
    // LuaException with Lua's message (and the traceback for runtime errors).
    LuaResults DoString(std::string_view code, std::string_view chunkName = "chunk");
    // The same under exactly chunkName: Lua shows a plain name as [string "name"].
    LuaResults RunChunk(std::string_view code, std::string_view chunkName);
    // The globals table.
    LuaRef Globals() const;

    const std::shared_ptr<detail::EnvCore>& core() const { return core_; }

private:
    std::shared_ptr<detail::EnvCore> core_;
};

// "CJson", "pb" and "sqlite" in package.preload; called by the constructor.
void RegisterBuiltinModules(LuaEnv& env);

}  // namespace kelm::engine::lua
