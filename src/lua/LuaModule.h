#pragma once
// Owner of the one Lua environment: creation with the content loader, the per-frame
// step, disposal, running modules for host code with a host-side import cache, and
// instantiating Lua class modules for host objects.
//
// Class-module convention: a module returns a class table whose "New" is called with
// the host object as its only argument and returns the instance table; hosts look up
// the instance's hook functions once and call each with the instance first.
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/io/ByteStream.h"
#include "engine/lua/LuaEnv.h"
#include "engine/lua/LuaRef.h"
#include "lua/ScriptValue.h"

namespace kelm::lua {

class LuaModule {
public:
    static LuaModule& Instance();

    // Null before InitEnv and after DisposeEnv.
    std::unique_ptr<engine::lua::LuaEnv> _luaEnv;

    void InitEnv();
    // What InitEnv registers on a new environment after the built-in modules: every
    // subsystem's exports, installed by the start-up (the layers above this one).
    using ExportRegistrar = void (*)(engine::lua::LuaEnv& env);
    static void SetExportRegistrar(ExportRegistrar registrar);
    void Tick();
    void DisposeEnv();

    // Source of a module from the content store; null when the store does not have it.
    static std::optional<engine::Bytes> CustomLoader(std::string& moduleName);

    // Runs "return require('<path>')" under the chunk name "chunk".
    ScriptValue CallScript(const std::string& path);
    // CallScript once per path; later calls answer from the cache without entering Lua.
    ScriptValue Import(const std::string& fileName);
    // The instance table that the module's New(target) returns, or nil when New returns a
    // non-table first value. Throws when the module is no table, has no New, or New returns nothing.
    engine::lua::LuaRef CreateByNew(const std::string& luaPath, const engine::lua::LuaValue& target);
    bool ExecuteScript(const std::string& path, const engine::Bytes& scriptCode, ScriptValue& ret);
    ScriptValue ExecuteScript(const std::string& path, const engine::Bytes& scriptCode);
    // Whether the app package holds the file; paths that leave it are refused.
    bool HasScript(const std::string& scriptRelativePath);
    bool ClearCache(const std::string& uiLuaPath);
    void ClearAllCache();

    size_t ImportCacheSize() const { return _importCache.size(); }

private:
    LuaModule() = default;
    engine::lua::LuaEnv& Env(const char* operation);

    std::map<std::string, ScriptValue> _importCache;
};

// A Lua string literal for text, so no character of it can change the code around it.
std::string LuaQuote(const std::string& text);

}  // namespace kelm::lua
