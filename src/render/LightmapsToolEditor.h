#pragma once
// Marks the object the record writing tools work from; no fields, no behaviour.
#include "engine/core/Component.h"

namespace kelm::render {

class LightmapsToolEditor : public engine::Behaviour {
    KELM_COMPONENT(LightmapsToolEditor, engine::Behaviour)

    void CopyFrom(const LightmapsToolEditor&, const engine::CloneMap&) {}
};

}  // namespace kelm::render
