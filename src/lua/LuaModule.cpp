#include "lua/LuaModule.h"

#include <atomic>
#include <cstdio>
#include <stdexcept>

#include "core/EntranceDefine.h"
#include "core/EntranceUtil.h"
#include "core/PathGuard.h"
#include "engine/device/Application.h"
#include "engine/log/Log.h"
#include "lua/CustomLuaExtension.h"
#include "resources/ResMgr.h"

namespace kelm::lua {

using engine::Bytes;
using engine::Log;
using engine::lua::LuaEnv;
using engine::lua::LuaException;
using engine::lua::LuaRef;
using engine::lua::LuaValue;

LuaModule& LuaModule::Instance() {
    static LuaModule* instance = new LuaModule();  // lives for the whole process, across restarts
    return *instance;
}

std::string LuaQuote(const std::string& text) {
    std::string out = "'";
    for (unsigned char c : text) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\'':
                out += "\\'";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                if (c < 0x20 || c == 0x7f) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\%03d", c);
                    out += buf;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    out += "'";
    return out;
}

namespace {
std::atomic<LuaModule::ExportRegistrar> exportRegistrar{nullptr};
}  // namespace

void LuaModule::SetExportRegistrar(ExportRegistrar registrar) { exportRegistrar.store(registrar); }

void LuaModule::InitEnv() {
    if (_luaEnv) return;
    _luaEnv = std::make_unique<LuaEnv>();
    _luaEnv->AddSearcher([](const std::string& name) -> std::optional<engine::lua::LuaModuleSource> {
        std::string moduleName = name;
        auto bytes = CustomLoader(moduleName);
        if (!bytes) return std::nullopt;
        return engine::lua::LuaModuleSource{std::string(bytes->begin(), bytes->end()), moduleName};
    });
    // Scripts' databases live in the persistent folder; schemas come from either folder.
    _luaEnv->SetFileAccess(engine::lua::LuaFileAccess{
        [](const std::string& path) {
            return core::PathGuard::IsUnder(path, engine::Application::streamingAssetsPath()) ||
                   core::PathGuard::IsUnder(path, engine::Application::persistentDataPath());
        },
        [](const std::string& path) {
            return core::PathGuard::IsUnder(path, engine::Application::persistentDataPath());
        },
    });
    CustomLuaExtension::RegisterAll(*_luaEnv);
    if (ExportRegistrar registrar = exportRegistrar.load()) {
        registrar(*_luaEnv);
    } else {
        engine::Log::Warning("LuaModule.InitEnv: no exports installed; scripts see the built-in modules only");
    }
}

void LuaModule::Tick() {
    if (_luaEnv) _luaEnv->Step();
}

void LuaModule::DisposeEnv() {
    if (!_luaEnv) return;
    _luaEnv->Dispose();
    _luaEnv.reset();
    _importCache.clear();
}

std::optional<Bytes> LuaModule::CustomLoader(std::string& moduleName) {
    Bytes bytes = resources::ResMgr::GetLuaFile(moduleName);
    if (bytes.empty()) return std::nullopt;  // "not here": the other searchers get their turn
    return bytes;
}

LuaEnv& LuaModule::Env(const char* operation) {
    if (!_luaEnv || _luaEnv->IsDisposed()) {
        Log::ErrorF("LuaModule.{0}: the Lua environment is not created", operation);
        throw std::runtime_error(std::string("LuaModule.") + operation + ": the Lua environment is not created");
    }
    return *_luaEnv;
}

ScriptValue LuaModule::CallScript(const std::string& path) {
    LuaEnv& env = Env("CallScript");
    return ScriptValue::FromResults(env.RunChunk("return require(" + LuaQuote(path) + ")", "chunk"));
}

ScriptValue LuaModule::Import(const std::string& fileName) {
    Env("Import");
    auto it = _importCache.find(fileName);
    if (it != _importCache.end()) return it->second;
    ScriptValue value = CallScript(fileName);  // a failure stores nothing, so the next Import tries again
    _importCache[fileName] = value;
    return value;
}

LuaRef LuaModule::CreateByNew(const std::string& luaPath, const LuaValue& target) {
    ScriptValue module = Import(luaPath);
    const LuaRef& classTable = module.value().AsRef();
    if (module.IsList() || !classTable.IsTable())
        throw LuaException("CreateByNew: the module " + luaPath + " does not return a class table");
    LuaRef newFn = classTable.GetFunction("New");
    if (newFn.IsNil()) throw LuaException("CreateByNew: the class table of " + luaPath + " has no New");
    engine::lua::LuaResults results = newFn.Call(target);
    if (results.empty()) throw LuaException("CreateByNew: New of " + luaPath + " returned no value");
    const LuaRef& instance = results.front().AsRef();
    if (!instance.IsTable()) return LuaRef();
    return instance;
}

bool LuaModule::ExecuteScript(const std::string& path, const Bytes& scriptCode, ScriptValue& ret) {
    LuaEnv& env = Env("ExecuteScript");
    ret = ScriptValue::FromResults(
        env.RunChunk(std::string_view(reinterpret_cast<const char*>(scriptCode.data()), scriptCode.size()), path));
    return true;
}

ScriptValue LuaModule::ExecuteScript(const std::string& path, const Bytes& scriptCode) {
    ScriptValue ret;
    ExecuteScript(path, scriptCode, ret);
    return ret;
}

bool LuaModule::HasScript(const std::string& scriptRelativePath) {
    try {
        // Refuses a path that climbs out of the app package before anything looks for it.
        core::PathGuard::JoinUnder(engine::Application::streamingAssetsPath(), scriptRelativePath);
    } catch (const std::exception&) {
        return false;
    }
    return core::EntranceUtil::IsInAppFileExists(scriptRelativePath);
}

bool LuaModule::ClearCache(const std::string& uiLuaPath) { return _importCache.erase(uiLuaPath) > 0; }

void LuaModule::ClearAllCache() { _importCache.clear(); }

}  // namespace kelm::lua
