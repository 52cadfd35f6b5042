#include "lua/LuaBehaviour.h"

#include "engine/assets/SerializedField.h"
#include "engine/assets/TemplateAsset.h"
#include "engine/core/Instantiate.h"
#include "engine/core/World.h"
#include "engine/device/Input.h"
#include "engine/log/Log.h"
#include "engine/lua/LuaError.h"
#include "lua/LuaModule.h"
#include "resources/ResMgr.h"

namespace kelm::lua {

using engine::GameObject;
using engine::Log;
using engine::lua::LuaException;
using engine::lua::LuaRef;
using engine::lua::LuaValue;

std::map<std::string, engine::Ref<GameObject>> LuaBehaviour::CreateObjs;

namespace {
[[noreturn]] void Fail(const std::string& text) {
    Log::Error(text);
    throw LuaException(text);
}
}  // namespace

GameObject* LuaBehaviour::Create(const std::string& templateName, const std::string& luaPath) {
    // One object per name: a second Create would orphan the first one's record.
    if (CreateObjs.contains(templateName))
        Fail("LuaBehaviour.Create: " + templateName + " is already created; call DisposeBehaviour first");
    engine::TemplateAsset* tpl = resources::ResMgr::Instance().LoadTemplateSync(templateName);
    if (!tpl) Fail("LuaBehaviour.Create: no template " + templateName);
    GameObject* instance = engine::Instantiate(*tpl, static_cast<engine::Transform*>(nullptr));
    if (!instance) Fail("LuaBehaviour.Create: instantiating " + templateName + " failed");
    engine::Ref<GameObject> keep(instance);
    AddLuaComponent(instance, luaPath);
    // Lua code run by the binding may have destroyed it; a dead Ref is still recorded.
    CreateObjs[templateName] = keep;
    return keep.Get();
}

LuaBehaviour* LuaBehaviour::AddLuaComponent(GameObject* attach, const std::string& luaPath) {
    if (engine::IsNull(attach)) Fail("LuaBehaviour.AddLuaComponent: the object is null or destroyed (" + luaPath + ")");
    for (LuaBehaviour* existing : attach->GetComponents<LuaBehaviour>())
        if (existing->LuaPath == luaPath) return existing;
    auto* added = attach->AddComponent<LuaBehaviour>();
    if (!added) Fail("LuaBehaviour.AddLuaComponent: adding the component failed (" + luaPath + ")");
    engine::Ref<LuaBehaviour> keep(added);
    added->LuaPath = luaPath;
    added->OnCreate();
    return keep.Get();
}

LuaBehaviour* LuaBehaviour::GetBehaviour(const std::string& templateName) {
    auto it = CreateObjs.find(templateName);
    GameObject* go = it == CreateObjs.end() ? nullptr : it->second.Get();
    if (!go) Fail("LuaBehaviour.GetBehaviour: " + templateName + " is not created");
    return go->GetComponent<LuaBehaviour>();
}

void LuaBehaviour::DisposeBehaviour(const std::string& templateName) {
    auto it = CreateObjs.find(templateName);
    if (it == CreateObjs.end()) return;
    engine::Ref<GameObject> go = it->second;
    // The record goes first, so an OnDestroy hook may Create the name again.
    CreateObjs.erase(it);
    if (GameObject* live = go.Get()) engine::DestroyImmediate(live);
}

void LuaBehaviour::DestroyBehaviours(GameObject* go) {
    if (engine::IsNull(go)) return;
    for (LuaBehaviour* b : go->GetComponents<LuaBehaviour>()) engine::DestroyImmediate(b);
}

void LuaBehaviour::Init() {
    _cacheTable = LuaModule::Instance().CreateByNew(LuaPath, LuaValue(static_cast<engine::Object*>(this)));
    if (!_cacheTable.IsTable())
        throw engine::lua::LuaException("LuaBehaviour " + LuaPath +
                                        ": New returned no instance table to read hooks from");
    awake_ = _cacheTable.GetFunction("Awake");
    start_ = _cacheTable.GetFunction("Start");
    update_ = _cacheTable.GetFunction("Update");
    lateUpdate_ = _cacheTable.GetFunction("LateUpdate");
    fixedUpdate_ = _cacheTable.GetFunction("FixedUpdate");
    onDestroy_ = _cacheTable.GetFunction("OnDestroy");
    onApplicationFocus_ = _cacheTable.GetFunction("OnApplicationFocus");
    onApplicationPause_ = _cacheTable.GetFunction("OnApplicationPause");
    keyEscape_ = _cacheTable.GetFunction("KeyEscape");
}

void LuaBehaviour::OnCreate() {
    // The engine's own Awake comes with an empty path, or after AddLuaComponent already bound it.
    if (LuaPath.empty() || created_) return;
    created_ = true;
    engine::Ref<LuaBehaviour> self(this);
    Init();
    bound_ = true;
    if (self.Get()) CallHook(awake_, static_cast<engine::Object*>(this));
}

template <class... Args>
void LuaBehaviour::CallHook(const LuaRef& hook, Args&&... args) {
    // A disposed environment makes every kept reference invalid: never enter it.
    if (!hook.IsValid() || !_cacheTable.IsValid()) return;
    hook.Call<void>(_cacheTable, std::forward<Args>(args)...);
}

void LuaBehaviour::Awake() { OnCreate(); }
void LuaBehaviour::Start() { CallHook(start_); }

void LuaBehaviour::Update() {
    engine::Ref<LuaBehaviour> self(this);
    CallHook(update_);
    if (self.Get() && engine::Input::GetKeyDown(engine::KeyCode::Escape)) CallHook(keyEscape_);
}

void LuaBehaviour::LateUpdate() { CallHook(lateUpdate_); }
void LuaBehaviour::FixedUpdate() { CallHook(fixedUpdate_); }
void LuaBehaviour::OnApplicationFocus(bool focused) { CallHook(onApplicationFocus_, focused); }
void LuaBehaviour::OnApplicationPause(bool paused) { CallHook(onApplicationPause_, paused); }
void LuaBehaviour::OnDestroy() { CallHook(onDestroy_, static_cast<engine::Object*>(this)); }

bool LuaBehaviour::SetSerializedField(std::string_view name, const engine::SerializedValue& value) {
    if (name != "LuaPath") return Behaviour::SetSerializedField(name, value);
    if (auto path = value.AsString()) LuaPath = *path;
    return true;
}

}  // namespace kelm::lua
