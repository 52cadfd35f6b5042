/*
 * Loads a template synchronously, instantiates it and ties the new object to a record; disposal
 * clears the pooling stamps and destroys the object if it is still alive.
 */
#include "world/ObjData.h"

#include <stdexcept>
#include <utility>

#include "engine/assets/TemplateAsset.h"
#include "engine/core/Instantiate.h"
#include "engine/core/World.h"
#include "resources/ResMgr.h"

namespace kelm::world {

ObjData::ObjData(std::string templateName) : TemplateName(std::move(templateName)) {
    engine::TemplateAsset* original = resources::ResMgr::Instance().LoadTemplateSync(TemplateName);
    if (!original) throw std::runtime_error("ObjectManager: template " + TemplateName + " did not load");
    engine::GameObject* go = engine::Instantiate(*original);
    if (!go) throw std::runtime_error("ObjectManager: template " + TemplateName + " made no object");
    m_obj = go;
    // The registry files the record under this id, so it must be set before the constructor
    // returns.
    Uuid = go->GetInstanceID();
}

void ObjData::Dispose() {
    RecycleTimeSamp = 0;
    RemoveAtParent = false;
    if (engine::GameObject* go = m_obj.Get()) engine::Destroy(go);
}

}  // namespace kelm::world
