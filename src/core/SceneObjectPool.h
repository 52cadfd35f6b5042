#pragma once
// Pool of inactive instances of one template, parked under a root transform.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/object/Ref.h"

namespace kelm::core {

class SceneObjectPool {
public:
    SceneObjectPool(std::string poolName, std::shared_ptr<const engine::ObjectTemplate> poolObjectTemplate,
                    int initCount, engine::Transform* poolRoot);

    // A new instance of the template; null (with an error) without a template.
    engine::GameObject* NewObjectInstance();
    void AddObjectToPool(engine::GameObject* go);
    // Pops the top object (creating one when none is left), activates and returns it.
    engine::GameObject* NextAvailableObject();
    void ReturnObjectToPool(const std::string& pool, engine::GameObject* po);

    int poolSize = 0;
    std::string poolName;
    engine::Ref<engine::Transform> poolRoot;
    std::shared_ptr<const engine::ObjectTemplate> poolObjectTemplate;
    std::vector<engine::Ref<engine::GameObject>> availableObjStack;
};

}  // namespace kelm::core
