/*
 * Holds a scene object's state, owns its components, and tells the current World when activation
 * changes or a component arrives. New components enter through Attach, whether made by name here
 * or by the header's template. Tag searches, unanchored name searches and the header's child
 * searches share Visit, started once per root when they cover the scenes. The static searches
 * consider only active objects and come back empty without a world.
 */
#include "engine/core/GameObject.h"

#include "engine/core/World.h"
#include "engine/log/Log.h"

namespace kelm::engine {

GameObject::GameObject(std::string name) : name_(std::move(name)) {}
GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name) { return World::Current().CreateObject(std::move(name)); }

void GameObject::set_layer(int layer) {
    // A value outside the range is dropped with a warning and the old layer stays.
    if (layer < 0 || layer > 31) {
        Log::WarningF("layer must be between 0 and 31, got {0}", layer);
        return;
    }
    layer_ = layer;
}

void GameObject::SetActive(bool value) {
    if (activeSelf_ == value || !IsAlive()) return;
    activeSelf_ = value;
    // Called after activeSelf_ has its new value; activeInHierarchy_ is not written here. Setting
    // the value it already has returns earlier, so the world hears of real changes only.
    World::Current().ActivationChanged(this);
}

bool GameObject::keepAcrossSceneLoads() const {
    const GameObject* go = this;
    while (GameObject* p = go->parentObject()) go = p;
    return go->keep_;
}

GameObject* GameObject::parentObject() const {
    Transform* p = transform_ ? transform_->parent() : nullptr;
    return p ? p->gameObject() : nullptr;
}

// Takes ownership. On refusal the component is destroyed on return. Otherwise its owner is set and
// it is in the list before the world hears of it, so code run from ComponentAttached can already
// find it. The raw pointer survives growth of the list, which moves only the unique_ptrs.
Component* GameObject::Attach(std::unique_ptr<Component> c) {
    if (!IsAlive() || destroying_) {
        Log::ErrorF("cannot add a component to the destroyed object '{0}'", name_);
        return nullptr;
    }
    Component* raw = c.get();
    raw->owner_ = this;
    components_.push_back(std::move(c));
    World::Current().ComponentAttached(raw);
    return raw;
}

Component* GameObject::AddComponent(std::string_view typeName) {
    const ComponentType* type = ComponentRegistry::Find(typeName);
    if (!type) {
        Log::ErrorF("AddComponent: unknown component class '{0}'", std::string(typeName));
        return nullptr;
    }
    if (!type->factory) {
        Log::ErrorF("AddComponent: component class '{0}' cannot be created by name", type->name);
        return nullptr;
    }
    // IsA also turns away classes derived from Transform.
    if (type->IsA(Transform::StaticType())) {
        Log::Error("AddComponent: an object has exactly one Transform");
        return nullptr;
    }
    return Attach(type->factory());
}

Component* GameObject::GetComponent(std::string_view typeName) const {
    const ComponentType* type = ComponentRegistry::Find(typeName);
    if (!type) return nullptr;
    for (const auto& c : components_)
        if (c->IsAlive() && c->GetType().IsA(*type)) return c.get();
    return nullptr;
}

bool GameObject::SendMessage(std::string_view method, const std::string& argument) {
    bool handled = false;
    // Receivers may add or remove components, which would upset a loop over components_ itself.
    // The loop runs over this snapshot, so a component added meanwhile does not get the message,
    // and one whose Ref has gone null is skipped.
    std::vector<Ref<Component>> comps;
    for (auto& c : components_) comps.emplace_back(c.get());
    for (auto& ref : comps) {
        Component* c = ref.Get();
        if (!c) continue;
        try {
            // The call stands left of ||, so it runs even when an earlier component has handled
            // the message.
            handled = c->ReceiveMessage(method, argument) || handled;
        } catch (const std::exception& e) {
            Log::ErrorF("{0}.{1} on '{2}' failed: {3}", c->GetType().name, std::string(method), name_, e.what());
            // A receiver that throws still counts as one, so no "no receiver" warning follows the
            // error.
            handled = true;
        }
    }
    if (!handled) Log::WarningF("'{0}' has no receiver for the message {1}", name_, std::string(method));
    return handled;
}

std::vector<Component*> GameObject::AllComponents() const {
    std::vector<Component*> out;
    for (const auto& c : components_)
        if (c->IsAlive()) out.push_back(c.get());
    return out;
}

void GameObject::Visit(bool includeInactive, const std::function<bool(GameObject*)>& fn) const {
    // Depth first, this object first; fn returns false to stop.
    std::vector<GameObject*> stack{const_cast<GameObject*>(this)};
    while (!stack.empty()) {
        GameObject* go = stack.back();
        stack.pop_back();
        // Skipping before the children are pushed leaves out the whole branch below an inactive
        // object.
        if (!includeInactive && !go->activeInHierarchy_) continue;
        if (!fn(go)) return;
        const auto& kids = go->transform_->children();
        // Pushed in reverse so the first child is popped first: a root with children A and B,
        // where A has child A1, is visited as root, A, A1, B.
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back((*it)->gameObject());
    }
}

namespace {
// Empty parts are dropped, so "/a//b" gives "a" and "b", and "/" gives nothing. The parts are
// views into `path`, which must outlive them.
std::vector<std::string_view> SplitPath(std::string_view path) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        if (slash == std::string_view::npos) slash = path.size();
        if (slash > start) parts.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    return parts;
}

// Takes the first active child of the right name at each level and does not go back to try a later
// sibling. When no parts remain from `from` on, the result is `go` itself.
GameObject* FollowActive(GameObject* go, const std::vector<std::string_view>& parts, size_t from) {
    for (size_t i = from; i < parts.size(); ++i) {
        GameObject* next = nullptr;
        for (Transform* child : go->transform()->children())
            if (child->gameObject()->activeInHierarchy() && child->gameObject()->name() == parts[i]) {
                next = child->gameObject();
                break;
            }
        if (!next) return nullptr;
        go = next;
    }
    return go;
}
}  // namespace

GameObject* GameObject::Find(std::string_view nameOrPath) {
    World* world = World::CurrentOrNull();
    if (!world || nameOrPath.empty()) return nullptr;
    bool anchored = nameOrPath.front() == '/';
    auto parts = SplitPath(nameOrPath);
    if (parts.empty()) return nullptr;
    GameObject* found = nullptr;
    for (GameObject* root : world->roots()) {
        if (anchored) {
            if (root->activeInHierarchy() && root->name() == parts[0]) found = FollowActive(root, parts, 1);
        } else {
            root->Visit(false, [&](GameObject* go) {
                // Any active object can begin an unanchored path: with a tree a, b, c, the path
                // "b/c" fails to match at a, starts at b and ends at c. If the rest of the path
                // fails, `found` stays null and the walk goes on.
                if (go->name() == parts[0]) found = FollowActive(go, parts, 1);
                return found == nullptr;
            });
        }
        if (found) return found;
    }
    return nullptr;
}

// Lets the header's FindObjectOfType templates reach the roots while World is only
// forward-declared there.
std::vector<GameObject*> LoadedRoots() {
    World* world = World::CurrentOrNull();
    return world ? world->roots() : std::vector<GameObject*>();
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
    auto all = FindGameObjectsWithTag(tag);
    return all.empty() ? nullptr : all.front();
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    World* world = World::CurrentOrNull();
    if (!world) return out;
    for (GameObject* root : world->roots())
        root->Visit(false, [&](GameObject* go) {
            if (go->tag_ == tag) out.push_back(go);
            return true;
        });
    return out;
}

}  // namespace kelm::engine
