#include "lua/LuaExports.h"

#include "core/Util.h"
#include "engine/core/GameObject.h"
#include "engine/lua/LuaClass.h"
#include "engine/lua/LuaEnv.h"
#include "lua/CallMethod.h"
#include "lua/LuaAnimationEvent.h"
#include "lua/LuaBehaviour.h"
#include "lua/LuaEventRegistry.h"
#include "lua/LuaModule.h"

namespace kelm::engine::lua {

// What running a chunk gives crosses as Lua sees it: nil, the one value, or a sequence
// of the values.
template <>
struct LuaType<kelm::lua::ScriptValue> {
    static constexpr bool kValue = true;
    static void Push(lua_State* L, const kelm::lua::ScriptValue& v) {
        if (v.IsList())
            PushValue<LuaResults>(L, v.values());
        else
            PushValue<LuaValue>(L, v.value());
    }
    static kelm::lua::ScriptValue Get(lua_State* L, int idx) {
        return kelm::lua::ScriptValue::FromResults({GetValue<LuaValue>(L, idx)});
    }
    static int Score(lua_State* L, int idx) { return 1; }
};

}  // namespace kelm::engine::lua

namespace kelm::lua {

using namespace kelm::engine;
using engine::lua::LuaClass;
using engine::lua::LuaEnv;
using engine::lua::LuaMapView;
using engine::lua::LuaResults;

namespace {

void RegisterLuaHost(LuaEnv& env) {
    LuaClass<LuaEnv>(env, "LuaEnv");
    LuaClass<LuaModule>(env, "LuaModule")
        .StaticProperty("Instance", [] { return &LuaModule::Instance(); })
        .Property("_luaEnv", [](LuaModule& m) { return m._luaEnv.get(); })
        // The module name is passed in and out unchanged: (bytes or nil, name).
        .Static("CustomLoader",
                [](std::string name) {
                    std::optional<Bytes> bytes = LuaModule::CustomLoader(name);
                    return std::tuple(bytes, name);
                })
        .Method("InitEnv", &LuaModule::InitEnv)
        .Method("Tick", &LuaModule::Tick)
        .Method("DisposeEnv", &LuaModule::DisposeEnv)
        .Method("CallScript", &LuaModule::CallScript)
        .Method("Import", &LuaModule::Import)
        .Method("CreateByNew", &LuaModule::CreateByNew)
        // The out-parameter form: local ok, ret = LuaModule.Instance:ExecuteScript(path, code)
        .Method("ExecuteScript",
                [](LuaModule& m, const std::string& path, const Bytes& code) {
                    ScriptValue ret;
                    const bool ok = m.ExecuteScript(path, code, ret);
                    return std::tuple(ok, ret);
                })
        .Method("HasScript", &LuaModule::HasScript)
        .Method("ClearCache", &LuaModule::ClearCache)
        .Method("ClearAllCache", &LuaModule::ClearAllCache);
    // Util's table gains the one member that reaches the Lua host.
    LuaClass<core::Util>(env, "Util")
        .Static("CallMethod", [](const std::string& path, const std::string& func, LuaResults args) {
            return CallMethod(path, func, args);
        });
}

void RegisterLuaComponents(LuaEnv& env) {
    using engine::lua::LuaRef;
    // Templates and AddComponent name these classes; the registry learns them on first use.
    (void)LuaBehaviour::StaticType();
    (void)LuaAnimationEvent::StaticType();
    LuaClass<LuaBehaviour, Behaviour>(env, "LuaBehaviour")
        .Static("Create", [](const std::string& templateName,
                             const std::string& luaPath) { return LuaBehaviour::Create(templateName, luaPath); })
        .Static("AddLuaComponent",
                [](Ref<GameObject> attach, const std::string& luaPath) {
                    return LuaBehaviour::AddLuaComponent(attach.Get(), luaPath);
                })
        .Static("GetBehaviour",
                [](const std::string& templateName) { return LuaBehaviour::GetBehaviour(templateName); })
        .Static("DisposeBehaviour",
                [](const std::string& templateName) { LuaBehaviour::DisposeBehaviour(templateName); })
        .StaticProperty(
            "CreateObjs", [] { return LuaMapView(LuaBehaviour::CreateObjs); },
            [](std::map<std::string, Ref<GameObject>> objs) { LuaBehaviour::CreateObjs = std::move(objs); })
        .Property(
            "LuaPath", [](LuaBehaviour& b) { return b.LuaPath; },
            [](LuaBehaviour& b, std::string path) { b.LuaPath = std::move(path); })
        .Property("_cacheTable", [](LuaBehaviour& b) { return b._cacheTable; });
    LuaClass<LuaEventRegistry>(env, "LuaEventRegistry")
        .Static("AddEvent",
                [](const std::string& name, LuaRef callback) { LuaEventRegistry::AddEvent(name, callback); })
        .Static("CallEvent", [](const std::string& name) { LuaEventRegistry::CallEvent(name); })
        .Static("CallEvent", [](const std::string& name, LuaResults args) { LuaEventRegistry::CallEvent(name, args); })
        .Static("Clear", &LuaEventRegistry::Clear);
    LuaClass<LuaAnimationEvent, Behaviour>(env, "LuaAnimationEvent")
        .Method("AddEvent",
                [](LuaAnimationEvent& e, const std::string& name, LuaRef callback) { e.AddEvent(name, callback); })
        .Method("RemoveEvent", [](LuaAnimationEvent& e, const std::string& name) { e.RemoveEvent(name); })
        .Method("DoAction", [](LuaAnimationEvent& e, const std::string& name) { e.DoAction(name); })
        .Method("ClearEvents", [](LuaAnimationEvent& e) { e.ClearEvents(); })
        .Static("Clear", &LuaAnimationEvent::Clear);
}

}  // namespace

void RegisterLuaExports(LuaEnv& env) {
    RegisterLuaHost(env);
    RegisterLuaComponents(env);
}

}  // namespace kelm::lua
