#pragma once
// Second-order spherical harmonics for red, green and blue: 9 coefficients per channel, as
// light probes store baked lighting.
#include <array>

namespace kelm::engine {

class SphericalHarmonicsL2 {
public:
    static constexpr int kChannels = 3;
    static constexpr int kCoefficients = 9;
    static constexpr int kValueCount = kChannels * kCoefficients;

    // Channel 0..2 (r, g, b), coefficient 0..8; 0 with a warning when out of range.
    float Get(int channel, int coefficient) const;
    // Ignored with a warning when out of range.
    void Set(int channel, int coefficient, float value);
    void Clear() { values_.fill(0.0f); }
    // The 27 values, channel by channel (r0..r8, g0..g8, b0..b8).
    float* data() { return values_.data(); }
    const float* data() const { return values_.data(); }

    bool operator==(const SphericalHarmonicsL2&) const = default;

private:
    static bool InRange(int channel, int coefficient);
    std::array<float, kValueCount> values_{};
};

}  // namespace kelm::engine
