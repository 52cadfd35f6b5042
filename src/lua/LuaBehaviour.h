#pragma once
// A scene component driven by a Lua class module: it forwards its moments and the
// Escape key to the module's instance table.
#include <map>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/lua/LuaRef.h"
#include "engine/object/Ref.h"

namespace kelm::lua {

class LuaBehaviour : public engine::Behaviour {
    KELM_COMPONENT(LuaBehaviour, engine::Behaviour)
public:
    // Objects made by Create, by template name. A record stays until DisposeBehaviour,
    // also when its object was destroyed by other means (the Ref then reads null).
    static std::map<std::string, engine::Ref<engine::GameObject>> CreateObjs;

    // Loads the template, instantiates it without a parent, binds luaPath and records it.
    // Throws LuaException when the name is still recorded, the template is missing or
    // the binding fails (the instance then stays in the scene unrecorded).
    static engine::GameObject* Create(const std::string& templateName, const std::string& luaPath);
    // The first LuaBehaviour of attach with this LuaPath, else a new bound one.
    // Throws LuaException for a null or destroyed attach.
    static LuaBehaviour* AddLuaComponent(engine::GameObject* attach, const std::string& luaPath);
    // The first LuaBehaviour of the recorded object; throws LuaException when the name is
    // not recorded or its object is gone.
    static LuaBehaviour* GetBehaviour(const std::string& templateName);
    // Drops the record and destroys its object at once; nothing for an unknown name.
    static void DisposeBehaviour(const std::string& templateName);
    // Destroys every LuaBehaviour of go at once (used by the restart); null does nothing.
    static void DestroyBehaviours(engine::GameObject* go);

    std::string LuaPath;
    engine::lua::LuaRef _cacheTable;

    // Binds the Lua instance and looks up the hooks, once.
    virtual void Init();
    // Creation step: with a LuaPath, Init and then "Awake"(instance, component).
    virtual void OnCreate();

    bool bound() const { return bound_; }

    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void FixedUpdate() override;
    void OnApplicationFocus(bool focused) override;
    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;
    bool SetSerializedField(std::string_view name, const engine::SerializedValue& value) override;

private:
    // Calls a kept hook with the instance first; skipped when missing or when the Lua
    // environment it belongs to was disposed.
    template <class... Args>
    void CallHook(const engine::lua::LuaRef& hook, Args&&... args);

    bool created_ = false;  // the creation step ran with a LuaPath
    bool bound_ = false;
    engine::lua::LuaRef awake_, start_, update_, lateUpdate_, fixedUpdate_, onDestroy_, onApplicationFocus_,
        onApplicationPause_, keyEscape_;
};

}  // namespace kelm::lua
