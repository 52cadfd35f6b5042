#pragma once
// Installs the shipped loader and blend settings when enabled: blend speed 1, one frame
// skipped between blend steps, components step themselves.
#include "engine/core/Component.h"

namespace kelm::render {

class LightMapMgrInit : public engine::Behaviour {
    KELM_COMPONENT(LightMapMgrInit, engine::Behaviour)
public:
    void OnEnable() override;

private:
    void CopyFrom(const LightMapMgrInit&, const engine::CloneMap&) {}
};

}  // namespace kelm::render
