/*
 * Blends two coefficient sets as flat float arrays, so one loop and one weight serve every
 * channel.
 */
#include "render/SphericalHarmonicsL2Extend.h"

#include <algorithm>

namespace kelm::render {

engine::SphericalHarmonicsL2 SphericalHarmonicsL2Extend::Lerp(const engine::SphericalHarmonicsL2& a,
                                                              const engine::SphericalHarmonicsL2& b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    engine::SphericalHarmonicsL2 out;
    const float* pa = a.data();
    const float* pb = b.data();
    float* po = out.data();
    // With a = 2, b = 6 and t = 0.25 the value is 3; t = 1.5 was clamped to 1 and gives 6.
    for (int i = 0; i < engine::SphericalHarmonicsL2::kValueCount; ++i) po[i] = pa[i] + t * (pb[i] - pa[i]);
    return out;
}

}  // namespace kelm::render
