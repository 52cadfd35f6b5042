#pragma once
// Component singleton created on demand on an object named after the type.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/object/Ref.h"

namespace kelm::core {

template <typename T>
class SingletonComponent : public engine::Behaviour {
public:
    // A stored component that was destroyed is replaced, never handed out.
    static T* Instance() {
        if (T* live = Stored().Get()) return live;
        engine::GameObject* go = engine::GameObject::Create(T::StaticType().name);
        T* created = go->AddComponent<T>();
        engine::DontDestroyOnLoad(go);
        Stored() = engine::Ref<T>(created);
        return created;
    }

    static void CleanInstance() { Stored().Reset(); }

private:
    static engine::Ref<T>& Stored() {
        static engine::Ref<T> stored;
        return stored;
    }
};

}  // namespace kelm::core
