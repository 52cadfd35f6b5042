#pragma once
// Scene object: a name, tag, layer, active flag, a Transform and components.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/ComponentType.h"
#include "engine/object/Object.h"

namespace kelm::engine {

class Component;
class Transform;
class World;

class GameObject : public Object {
public:
    // Creates a root object in the current world's active scene.
    static GameObject* Create(std::string name = "New Game Object");
    ~GameObject() override;

    const std::string& name() const { return name_; }
    void set_name(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void set_tag(std::string t) { tag_ = std::move(t); }
    bool CompareTag(std::string_view t) const { return tag_ == t; }
    int layer() const { return layer_; }
    void set_layer(int layer);

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool value);

    // Marks an object that does not move, for scene content; nothing in the host reads it,
    // but scene code clears it around the moves it makes.
    bool isStatic() const { return static_; }
    void set_isStatic(bool value) { static_ = value; }

    // Survives scene loads; only root objects can be marked (a child follows its root).
    bool keepAcrossSceneLoads() const;

    Transform* transform() const { return transform_; }

    // Adds a component; Awake and OnEnable run at once when the object is active.
    template <typename T, typename... Args>
    T* AddComponent(Args&&... args);
    // Adds a component by its registered class name; null (and an error log) when unknown.
    Component* AddComponent(std::string_view typeName);

    template <typename T>
    T* GetComponent() const;
    // By class name, derived types included.
    Component* GetComponent(std::string_view typeName) const;
    template <typename T>
    std::vector<T*> GetComponents() const;
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <typename T>
    T* GetComponentInParent() const;
    std::vector<Component*> AllComponents() const;
    // Delivers a method-name message to every component of the object that handles it;
    // false (and a warning) when none does.
    bool SendMessage(std::string_view method, const std::string& argument);
    // The object of the parent transform, or null for a root.
    GameObject* parentObject() const;

    // Active object by name, or by "/"-separated path ("/a/b" starts at a root).
    static GameObject* Find(std::string_view nameOrPath);
    static GameObject* FindWithTag(std::string_view tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

private:
    friend class World;
    friend class Transform;
    explicit GameObject(std::string name);
    Component* Attach(std::unique_ptr<Component> c);
    void Visit(bool includeInactive, const std::function<bool(GameObject*)>& fn) const;

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool static_ = false;
    bool keep_ = false;  // meaningful on roots
    bool destroying_ = false;
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace kelm::engine

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace kelm::engine {

template <typename T, typename... Args>
T* GameObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "components derive from Component");
    (void)T::StaticType();  // registers the class name on first use
    return static_cast<T*>(Attach(std::unique_ptr<Component>(new T(std::forward<Args>(args)...))));
}

template <typename T>
T* GameObject::GetComponent() const {
    for (const auto& c : components_)
        if (c->IsAlive())
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <typename T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
        if (c->IsAlive())
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
}

template <typename T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    T* found = nullptr;
    Visit(includeInactive, [&](GameObject* go) {
        found = go->GetComponent<T>();
        return found == nullptr;
    });
    return found;
}

template <typename T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    Visit(includeInactive, [&](GameObject* go) {
        auto v = go->GetComponents<T>();
        out.insert(out.end(), v.begin(), v.end());
        return true;
    });
    return out;
}

// First component of type T on an active object of any loaded scene.
template <typename T>
T* FindObjectOfType(bool includeInactive = false);
// Every component of type T on the active objects of the loaded scenes, in hierarchy order.
template <typename T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false);

template <typename T>
T* GameObject::GetComponentInParent() const {
    for (const GameObject* go = this; go; go = go->parentObject())
        if (auto* c = go->GetComponent<T>()) return c;
    return nullptr;
}

std::vector<GameObject*> LoadedRoots();

template <typename T>
T* FindObjectOfType(bool includeInactive) {
    for (GameObject* root : LoadedRoots())
        if (T* found = root->GetComponentInChildren<T>(includeInactive)) return found;
    return nullptr;
}

template <typename T>
std::vector<T*> FindObjectsOfType(bool includeInactive) {
    std::vector<T*> out;
    for (GameObject* root : LoadedRoots()) {
        auto found = root->GetComponentsInChildren<T>(includeInactive);
        out.insert(out.end(), found.begin(), found.end());
    }
    return out;
}

}  // namespace kelm::engine
