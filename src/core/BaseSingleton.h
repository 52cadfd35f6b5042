#pragma once
// Component singleton that exists once and outlives scene loads.
//
// Instance finds an active T in the loaded scenes or creates "_singleton_<T>".
// A second T that wakes while a live one is stored destroys its own object.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/object/Ref.h"

namespace kelm::core {

template <typename T>
class BaseSingleton : public engine::Behaviour {
public:
    // Never null, never a destroyed component.
    static T* Instance() {
        if (T* live = Stored().Get()) return live;
        if (T* found = engine::FindObjectOfType<T>()) {
            Stored() = engine::Ref<T>(found);
            return found;
        }
        engine::GameObject* go = engine::GameObject::Create("_singleton_" + T::StaticType().name);
        T* created = go->AddComponent<T>();
        // A subclass whose creation step skips the base one is stored and kept all the same.
        Stored() = engine::Ref<T>(created);
        engine::DontDestroyOnLoad(go);
        return created;
    }

    static bool HasInstance() { return static_cast<bool>(Stored()); }

protected:
    // The creation step; subclasses that override it call it first.
    void Awake() override {
        T* self = static_cast<T*>(this);
        if (T* live = Stored().Get(); live && live != self) {
            engine::Destroy(gameObject());
            return;
        }
        Stored() = engine::Ref<T>(self);
        engine::DontDestroyOnLoad(gameObject());
    }

private:
    static engine::Ref<T>& Stored() {
        static engine::Ref<T> stored;
        return stored;
    }
};

}  // namespace kelm::core
