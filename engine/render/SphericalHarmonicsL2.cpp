/*
 * Stores and checks light probe coefficients in one flat array, so both accessors share a single
 * range test.
 */
#include "engine/render/SphericalHarmonicsL2.h"

#include "engine/log/Log.h"

namespace kelm::engine {

// The check also keeps the channels apart: channel 0, coefficient 9 would otherwise give index 9,
// which is channel 1's first value.
bool SphericalHarmonicsL2::InRange(int channel, int coefficient) {
    if (channel >= 0 && channel < kChannels && coefficient >= 0 && coefficient < kCoefficients) return true;
    Log::WarningF("SphericalHarmonicsL2: channel {0}, coefficient {1} is out of range (3 channels, 9 coefficients)",
                  channel, coefficient);
    return false;
}

float SphericalHarmonicsL2::Get(int channel, int coefficient) const {
    return InRange(channel, coefficient) ? values_[channel * kCoefficients + coefficient] : 0.0f;
}

void SphericalHarmonicsL2::Set(int channel, int coefficient, float value) {
    if (InRange(channel, coefficient)) values_[channel * kCoefficients + coefficient] = value;
}

}  // namespace kelm::engine
