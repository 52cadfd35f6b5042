#pragma once
// Holds lists of animator controllers that content sets per vehicle group; nothing reads
// them here. The host has no controller asset kind, so each entry is whatever asset the
// content names.
#include <string_view>
#include <vector>

#include "engine/content/AssetBundle.h"
#include "engine/core/Component.h"
#include "engine/object/Ref.h"

namespace kelm::world {

class AnimationC : public engine::Behaviour {
    KELM_COMPONENT(AnimationC, engine::Behaviour)
public:
    using Controllers = std::vector<engine::Ref<engine::Asset>>;

    Controllers Feiji;
    Controllers Tanke;
    Controllers Zhanche_Caiman;
    Controllers Zhanche_M142;
    Controllers Group;

    bool SetSerializedField(std::string_view name, const engine::SerializedValue& value) override;
};

}  // namespace kelm::world
