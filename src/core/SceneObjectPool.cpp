/*
 * Parks instances switched off on a stack and hands them out switched on, last in, first out.
 * AddObjectToPool is the way in for the constructor, for returned objects and for
 * NextAvailableObject when the stack has run dry. Objects handed out are not tracked; callers
 * bring them back with ReturnObjectToPool and the pool's name.
 */
#include "core/SceneObjectPool.h"

#include "engine/core/Transform.h"
#include "engine/log/Log.h"

namespace kelm::core {

using namespace kelm::engine;

// poolSize only records the starting count; the stack may grow past it.
SceneObjectPool::SceneObjectPool(std::string name, std::shared_ptr<const ObjectTemplate> tmpl, int initCount,
                                 Transform* root)
    : poolSize(initCount), poolName(std::move(name)), poolRoot(root), poolObjectTemplate(std::move(tmpl)) {
    for (int i = 0; i < initCount; ++i)
        if (GameObject* go = NewObjectInstance()) AddObjectToPool(go);
}

GameObject* SceneObjectPool::NewObjectInstance() {
    if (!poolObjectTemplate) {
        Log::ErrorF("SceneObjectPool {0}: no template to instantiate", poolName);
        return nullptr;
    }
    return poolObjectTemplate->Instantiate(nullptr);
}

void SceneObjectPool::AddObjectToPool(GameObject* go) {
    if (IsNull(go)) {
        Log::ErrorF("SceneObjectPool {0}: cannot add a null or destroyed object", poolName);
        return;
    }
    go->SetActive(false);
    availableObjStack.emplace_back(go);
    Transform* t = go->transform();
    t->SetParent(poolRoot.Get(), false);
    t->set_rotation(QuaternionIdentity());
    // This sets the world position after the re-parenting, so the object sits at the world origin
    // wherever the root stands.
    t->set_position(Vector3(0, 0, 0));
    t->set_localScale(Vector3(1, 1, 1));
}

GameObject* SceneObjectPool::NextAvailableObject() {
    // Objects destroyed by others while parked are dropped, never handed out.
    while (!availableObjStack.empty() && !availableObjStack.back()) availableObjStack.pop_back();
    if (availableObjStack.empty()) {
        GameObject* go = NewObjectInstance();
        if (!go) return nullptr;
        // A new object takes the same route as a returned one, so it gets the same parent and
        // reset before it is popped below.
        AddObjectToPool(go);
    }
    GameObject* go = availableObjStack.back().Get();
    availableObjStack.pop_back();
    go->SetActive(true);
    return go;
}

void SceneObjectPool::ReturnObjectToPool(const std::string& pool, GameObject* po) {
    // The name must match this pool's, otherwise the object is left untouched and only an error is
    // logged.
    if (pool == poolName)
        AddObjectToPool(po);
    else
        Log::ErrorF("Trying to add object to incorrect pool {0} ", poolName);
}

}  // namespace kelm::core
