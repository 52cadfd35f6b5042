#include <cmath>

#include "engine/log/Log.h"
#include "engine/math/Math.h"

// A system header: its own warnings stay out of ours, with either compiler.
#define STB_PERLIN_IMPLEMENTATION
#include <stb/stb_perlin.h>

namespace kelm::engine {

namespace {
// The lattice repeats every 256 units, so reducing first changes no value and keeps
// stb's float-to-int floor within range for any finite input.
constexpr float kPeriod = 256.0f;
}  // namespace

float PerlinNoise(float x, float y) {
    if (!std::isfinite(x) || !std::isfinite(y)) {
        Log::WarningF("PerlinNoise: coordinates ({0}, {1}) are not finite; 0.5 used", x, y);
        return 0.5f;
    }
    float n = stb_perlin_noise3(std::fmod(x, kPeriod), std::fmod(y, kPeriod), 0.0f, 0, 0, 0);
    return Clamp01(0.5f + 0.5f * n);
}

}  // namespace kelm::engine
