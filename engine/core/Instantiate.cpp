/*
 * Makes object trees from a template or a live object and places the new root. The convenience
 * overloads only fill an InstantiateOptions; the work is done in ObjectTemplate::InstantiateWith
 * and in the GameObject overload that takes options. Copying a live tree has a fixed order: check
 * that it can be copied, build it inactive, copy fields, place the root, then restore its active
 * flag. TreeCopier carries the original-to-copy map and the list of component pairs from the build
 * to the field copy.
 */
#include "engine/core/Instantiate.h"

#include <string>
#include <vector>

#include "engine/core/CloneMap.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"

namespace kelm::engine {

namespace {
// Must run after parenting: position and rotation are world values, so they hold whatever the
// parent is, while scale is relative to the parent. An unset option leaves the value the tree
// already has.
void ApplyOverrides(Transform* t, const InstantiateOptions& options) {
    if (options.position) t->set_position(*options.position);
    if (options.rotation) t->set_rotation(*options.rotation);
    if (options.scale) t->set_localScale(*options.scale);
}
}  // namespace

GameObject* Instantiate(const ObjectTemplate& original, const InstantiateOptions& options) {
    return original.InstantiateWith(options);
}

GameObject* ObjectTemplate::InstantiateWith(const InstantiateOptions& options) const {
    const ObjectTemplate& original = *this;
    if (!World::CurrentOrNull()) {
        Log::ErrorF("Instantiate {0}: no world exists", original.name());
        return nullptr;
    }
    // A null parent means a root is wanted; a parent that is set but destroyed is an error, not a
    // request for a root.
    if (options.parent && IsNull(options.parent)) {
        Log::ErrorF("Instantiate {0}: the parent is destroyed", original.name());
        return nullptr;
    }
    // Other templates cannot hold their tree asleep: place it right after it is made.
    bool reparent = options.parent && options.worldPositionStays;
    // When world placement must stay, the tree is first made as a root, so that SetParent below
    // has a world placement to preserve.
    GameObject* go = original.Instantiate(reparent ? nullptr : options.parent);
    if (IsNull(go)) return nullptr;  // the template said why
    Transform* t = go->transform();
    if (reparent && !t->SetParent(options.parent, true)) {
        Log::ErrorF("Instantiate {0}: cannot put the new object under '{1}'", original.name(),
                    options.parent->gameObject()->name());
        // Without this the refused object would stay behind in the scene as a root.
        DestroyImmediate(go);
        return nullptr;
    }
    ApplyOverrides(t, options);
    return go;
}

GameObject* Instantiate(const ObjectTemplate& original, Transform* parent) {
    InstantiateOptions o;
    o.parent = parent;
    return Instantiate(original, o);
}

// The flag matters only together with a parent; with null the object is made as a root either way.
GameObject* Instantiate(const ObjectTemplate& original, Transform* parent, bool worldPositionStays) {
    InstantiateOptions o;
    o.parent = parent;
    o.worldPositionStays = worldPositionStays;
    return Instantiate(original, o);
}

GameObject* Instantiate(const ObjectTemplate& original, const Vector3& position, const Quaternion& rotation) {
    InstantiateOptions o;
    o.position = position;
    o.rotation = rotation;
    return Instantiate(original, o);
}

GameObject* Instantiate(const ObjectTemplate& original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent) {
    InstantiateOptions o;
    o.parent = parent;
    o.position = position;
    o.rotation = rotation;
    return Instantiate(original, o);
}

GameObject* Instantiate(const ObjectTemplate& original, const Vector3& position, const Quaternion& rotation,
                        const Vector3& scale, Transform* parent) {
    InstantiateOptions o;
    o.parent = parent;
    o.position = position;
    o.rotation = rotation;
    o.scale = scale;
    return Instantiate(original, o);
}

namespace {

// Why a component of the tree cannot be copied; empty when all of them can.
std::string WhyNotCopyable(const GameObject* go) {
    for (Component* c : go->AllComponents()) {
        // Build copies the Transform's values itself, so that needs no hook, and it skips
        // components being destroyed in the same way.
        if (c == go->transform() || c->destroying()) continue;
        const ComponentType& type = c->GetType();
        // CopyFields calls the hook of every class in the chain without testing it, so one missing
        // at any level rules out the copy.
        for (const ComponentType* t = &type; t; t = t->base)
            if (!t->copy) return "component class " + t->name + " on '" + go->name() + "' has no copy hook";
        // Build makes components by class name, which needs a factory.
        if (!type.factory) return "component class " + type.name + " on '" + go->name() + "' cannot be created by name";
    }
    for (Transform* child : go->transform()->children())
        if (auto why = WhyNotCopyable(child->gameObject()); !why.empty()) return why;
    return {};
}

// One copy of a tree: objects and components first, fields once all of them exist, so a
// reference may point anywhere in the copy.
class TreeCopier {
public:
    // `to` must be inactive in the hierarchy, or AddComponent would run Awake before any field is
    // copied. Calls itself for each child, so the map and the pending list end up covering the
    // whole tree.
    void Build(const GameObject* from, GameObject* to) {
        map_.Add(from, to);
        map_.Add(from->transform(), to->transform());
        to->set_tag(from->tag());
        to->set_layer(from->layer());
        to->set_isStatic(from->isStatic());
        Transform* t = to->transform();
        // Local values keep the tree's shape wherever the root is placed later.
        t->set_localPosition(from->transform()->localPosition());
        t->set_localRotation(from->transform()->localRotation());
        t->set_localScale(from->transform()->localScale());
        for (Component* c : from->AllComponents()) {
            if (c == from->transform() || c->destroying()) continue;
            Component* made = to->AddComponent(c->GetType().name);
            if (!made) continue;  // AddComponent said why
            map_.Add(c, made);
            pending_.push_back({Ref<Component>(c), Ref<Component>(made)});
        }
        for (Transform* child : from->transform()->children()) {
            GameObject* kid = GameObject::Create(child->gameObject()->name());
            // Create makes an active root, so the kid goes under its sleeping parent before Build
            // gives it components.
            kid->transform()->SetParent(t, false);
            kid->SetActive(child->gameObject()->activeSelf());  // the root sleeps, so nothing wakes yet
            Build(child->gameObject(), kid);
        }
    }

    // Call once, after Build has returned for the whole tree; earlier, a hook could look up an
    // object that is not in the map yet.
    void CopyFields() {
        for (const auto& p : pending_) {
            const Component* source = p.source.Get();
            Component* copy = p.copy.Get();
            // Hooks are free to run other code, so either side may be gone by its turn.
            if (!source || !copy) continue;
            // Base classes first, as construction goes.
            std::vector<const ComponentType*> chain;
            for (const ComponentType* t = &copy->GetType(); t; t = t->base) chain.push_back(t);
            // The chain was gathered from the derived class upwards: for C derived from B derived
            // from Component it holds C, B, Component, and runs as Component, B, C.
            for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
                try {
                    (*it)->copy(*source, *copy, map_);
                } catch (const std::exception& e) {
                    // A failing hook costs only its own class's fields; the remaining classes and
                    // components are still copied.
                    Log::ErrorF("Instantiate: copying {0} on '{1}' failed: {2}", (*it)->name, copy->name(), e.what());
                }
            }
        }
    }

private:
    struct PendingCopy {
        Ref<Component> source;
        Ref<Component> copy;
    };
    // Filled by Build and handed to each hook, which can use it to turn a reference into the
    // original tree into one into the copy.
    CloneMap map_;
    std::vector<PendingCopy> pending_;
};

}  // namespace

GameObject* Instantiate(GameObject* original, const InstantiateOptions& options) {
    if (!World::CurrentOrNull()) {
        Log::Error("Instantiate: no world exists");
        return nullptr;
    }
    if (IsNull(original)) {
        Log::Error("Instantiate: the object to copy is null or destroyed");
        return nullptr;
    }
    if (options.parent && IsNull(options.parent)) {
        Log::ErrorF("Instantiate {0}: the parent is destroyed", original->name());
        return nullptr;
    }
    // Checked over the whole tree before the first object is made, so a refusal leaves nothing to
    // undo.
    if (auto why = WhyNotCopyable(original); !why.empty()) {
        Log::ErrorF("Instantiate {0}: cannot copy it: {1}", original->name(), why);
        return nullptr;
    }
    GameObject* root = GameObject::Create(original->name());
    root->SetActive(false);  // the whole copy sleeps until it is complete
    // Tracks the root through code that may destroy it: the copy hooks, and whatever runs when it
    // wakes. The result is null in both cases.
    Ref<GameObject> made(root);
    TreeCopier copier;
    copier.Build(original, root);
    copier.CopyFields();
    if (!made) return nullptr;
    Transform* t = root->transform();
    const Transform* from = original->transform();
    // Build gave the root the original's local values, which are wrong for a root of its own. Say
    // the original is at local (1,0,0) under an unrotated, unscaled parent at (10,0,0): the copy
    // without a parent is moved to (11,0,0). Under a similar new parent at (5,0,0) without
    // worldPositionStays this is skipped, and local (1,0,0) puts it at (6,0,0).
    if (!options.parent || options.worldPositionStays) {
        t->set_position(from->position());
        t->set_rotation(from->rotation());
    }
    // Attached only after Build, so the parent may lie inside the original tree: the copier does
    // not walk into its own copy.
    if (options.parent && !t->SetParent(options.parent, options.worldPositionStays)) {
        Log::ErrorF("Instantiate {0}: cannot put the copy under '{1}'", original->name(),
                    options.parent->gameObject()->name());
        DestroyImmediate(root);
        return nullptr;
    }
    ApplyOverrides(t, options);
    // Comes last, so what wakes here sees copied fields and the final placement. The copy of an
    // inactive original stays asleep.
    root->SetActive(original->activeSelf());
    return made.Get();
}

GameObject* Instantiate(GameObject* original, Transform* parent, bool worldPositionStays) {
    InstantiateOptions o;
    o.parent = parent;
    o.worldPositionStays = worldPositionStays;
    return Instantiate(original, o);
}

// The given position and rotation replace the original's, in world space, even with a parent.
GameObject* Instantiate(GameObject* original, const Vector3& position, const Quaternion& rotation, Transform* parent) {
    InstantiateOptions o;
    o.parent = parent;
    o.position = position;
    o.rotation = rotation;
    return Instantiate(original, o);
}

}  // namespace kelm::engine
