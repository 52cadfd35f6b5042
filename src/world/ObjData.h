#pragma once
// One object the registry made: its id, template and pooling state.
#include <cstdint>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/object/Ref.h"

namespace kelm::world {

class ObjData {
public:
    // Loads the template and instantiates it at the top level, in use. Throws
    // std::runtime_error when the template loads nothing or makes no object.
    explicit ObjData(std::string templateName);

    // Forgets the stamps and destroys the object at the end of the frame.
    void Dispose();
    void ReUse() { RemoveAtParent = false; }

    int32_t Uuid = 0;  // the object's instance id
    std::string TemplateName;
    bool RemoveAtParent = false;  // recycled under the pool root
    // May be destroyed behind the registry's back; every use checks.
    engine::Ref<engine::GameObject> m_obj;
    // Whole seconds of game time at the last delayed recycle.
    int32_t RecycleTimeSamp = 0;
    bool isUsed = true;
    bool inCache = false;  // stands in its template's reuse list
};

}  // namespace kelm::world
