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
    const size_t n = static_cast<size_t>(std::min({self->count(), source->count(), target->count()}));
    // SphericalHarmonicsL2Extend::Lerp, written straight into the sets: they are arrays of
    // 27 floats back to back, so the whole run is one loop.
    static_assert(sizeof(engine::SphericalHarmonicsL2) == sizeof(float) * engine::SphericalHarmonicsL2::kValueCount);
    if (n == 0) return;
    const float* a = source->bakedProbes().data()->data();
    const float* b = target->bakedProbes().data()->data();
    float* o = self->bakedProbesForWrite().data()->data();
    const size_t values = n * engine::SphericalHarmonicsL2::kValueCount;
    size_t k = 0;
#if defined(__SSE2__)
    // Four values a step, the same operations in the same order as the scalar tail.
    const __m128 wv = _mm_set1_ps(w);
    for (; k + 4 <= values; k += 4) {
        const __m128 av = _mm_loadu_ps(a + k);
        const __m128 bv = _mm_loadu_ps(b + k);
        _mm_storeu_ps(o + k, _mm_add_ps(av, _mm_mul_ps(wv, _mm_sub_ps(bv, av))));
    }
#endif
    for (; k < values; ++k) o[k] = a[k] + w * (b[k] - a[k]);
}

}  // namespace kelm::render
