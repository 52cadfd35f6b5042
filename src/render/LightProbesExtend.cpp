#include "render/LightProbesExtend.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "render/SphericalHarmonicsL2Extend.h"

namespace kelm::render {

using engine::IsNull;
using engine::LightProbes;

std::unique_ptr<LightProbes> LightProbesExtend::NewOne(const LightProbes* self) {
    if (IsNull(self)) return nullptr;
    auto copy = self->Duplicate();
    if (!copy) return nullptr;
    std::vector<engine::SphericalHarmonicsL2> sets;
    sets.reserve(self->bakedProbes().size());
    for (const auto& sh : self->bakedProbes()) sets.push_back(SphericalHarmonicsL2Extend::Copy(sh));
    copy->set_bakedProbes(std::move(sets));
    return copy;
}

bool LightProbesExtend::IsCanBlendTo(const LightProbes* self, const LightProbes* target) {
    return !IsNull(self) && !IsNull(target) && self->count() == target->count() &&
           self->cellCount() == target->cellCount();
}

void LightProbesExtend::BlendValueTo(LightProbes* self, const LightProbes* source, const LightProbes* target,
                                     float blendWeight) {
    if (IsNull(self) || IsNull(source) || IsNull(target)) return;
    const float w = std::clamp(blendWeight, 0.0f, 1.0f);
    // Bounded by every set: a probe beyond any of them has nothing to read or nowhere to go.
    const int n = std::min({self->count(), source->count(), target->count()});
    const auto& from = source->bakedProbes();
    const auto& to = target->bakedProbes();
    for (int i = 0; i < n; ++i)
        self->SetBakedProbe(
            i, SphericalHarmonicsL2Extend::Lerp(from[static_cast<size_t>(i)], to[static_cast<size_t>(i)], w));
}

}  // namespace kelm::render
