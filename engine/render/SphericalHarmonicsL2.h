#pragma once
// Second-order spherical harmonics for red, green and blue: 9 coefficients per channel, as
// light probes store baked lighting.
#include <array>

namespace kelm::engine {

class SphericalHarmonicsL2 {
public:
    static constexpr int kChannels = 3;
    static constexpr int kCoefficients = 9;

    // Channel 0..2 (r, g, b), coefficient 0..8; 0 with a warning when out of range.
    float Get(int channel, int coefficient) const;
    // Ignored with a warning when out of range.
    void Set(int channel, int coefficient, float value);
    void Clear() { values_.fill(0.0f); }

    bool operator==(const SphericalHarmonicsL2&) const = default;

private:
    static bool InRange(int channel, int coefficient);
    std::array<float, kChannels * kCoefficients> values_{};
};

}  // namespace kelm::engine
