#pragma once
// Value operations on spherical-harmonics coefficient sets: 3 colour channels of 9
// coefficients each.
#include "engine/render/SphericalHarmonicsL2.h"

namespace kelm::render {

class SphericalHarmonicsL2Extend {
public:
    static constexpr int Bands = engine::SphericalHarmonicsL2::kChannels;
    static constexpr int Coefficients = engine::SphericalHarmonicsL2::kCoefficients;

    static engine::SphericalHarmonicsL2 Copy(const engine::SphericalHarmonicsL2& set) { return set; }
    // t clamped to [0, 1]; each value a + t * (b - a).
    static engine::SphericalHarmonicsL2 Lerp(const engine::SphericalHarmonicsL2& a,
                                             const engine::SphericalHarmonicsL2& b, float t);
};

}  // namespace kelm::render
