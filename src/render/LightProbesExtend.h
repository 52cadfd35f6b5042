#pragma once
// Probe-set operations used when a scene-wide light-map set is blended.
#include <memory>

#include "engine/render/LightProbes.h"

namespace kelm::render {

class LightProbesExtend {
public:
    // A duplicate of the set with a copy of each coefficient set; null for no set. The
    // caller owns it.
    static std::unique_ptr<engine::LightProbes> NewOne(const engine::LightProbes* self);
    // Both exist, with equal probe and cell counts.
    static bool IsCanBlendTo(const engine::LightProbes* self, const engine::LightProbes* target);
    // Writes into self, for each probe below the smallest of the three probe counts, the
    // blend of source toward target at blendWeight (clamped to [0, 1]). In place: nothing
    // is allocated.
    static void BlendValueTo(engine::LightProbes* self, const engine::LightProbes* source,
                             const engine::LightProbes* target, float blendWeight);
};

}  // namespace kelm::render
