#pragma once
// Components and their moments. Every component sits on exactly one GameObject.
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/ComponentType.h"
#include "engine/core/Routine.h"
#include "engine/object/Object.h"

namespace kelm::engine {

class CloneMap;
class GameObject;
class SerializedValue;
class Transform;
class World;

class Component : public Object {
public:
    static const ComponentType& StaticType();
    virtual const ComponentType& GetType() const { return StaticType(); }

    Component() = default;
    ~Component() override = default;

    GameObject* gameObject() const { return owner_; }
    Transform* transform() const;
    const std::string& name() const;
    const std::string& tag() const;
    bool CompareTag(std::string_view t) const;

    // Enabled for plain components; behaviours can switch it.
    virtual bool IsEnabledSelf() const { return true; }
    // Enabled and its object active in the hierarchy.
    bool isActiveAndEnabled() const;

    template <typename T>
    T* GetComponent() const;

    // Routines run on this component and end with it, with its object, or when stopped.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();
    // Calls fn after `seconds` of scaled time, never earlier than the next frame.
    void Invoke(std::function<void()> fn, float seconds);
    void CancelInvoke();
    bool IsInvoking() const;

    // A message by method name with one string argument, as animation clip events send
    // them; true when this component handles the method.
    virtual bool ReceiveMessage(std::string_view method, const std::string& argument) { return false; }

    // Moments, called by the world.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    virtual void OnApplicationPause(bool paused) {}
    virtual void OnApplicationFocus(bool focused) {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // Sets a field named in a template or scene, before Awake; false when the class has no
    // field of that name (an override passes unknown names on to its base class).
    virtual bool SetSerializedField(std::string_view name, const SerializedValue& value) { return false; }

    // Being destroyed: its OnDisable and OnDestroy are under way or done.
    bool destroying() const { return destroying_; }

private:
    friend class GameObject;
    friend class World;
    friend class Behaviour;

    GameObject* owner_ = nullptr;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledDelivered_ = false;  // OnEnable delivered and not yet matched by OnDisable
    bool destroying_ = false;
};

class Behaviour : public Component {
    KELM_COMPONENT(Behaviour, Component)
public:
    bool enabled() const { return enabled_; }
    void set_enabled(bool value);
    bool IsEnabledSelf() const override { return enabled_; }

private:
    void CopyFrom(const Behaviour& source, const CloneMap& map);

    bool enabled_ = true;
};

}  // namespace kelm::engine

#include "engine/core/GameObject.h"

namespace kelm::engine {
template <typename T>
T* Component::GetComponent() const {
    return owner_ ? owner_->GetComponent<T>() : nullptr;
}
}  // namespace kelm::engine
