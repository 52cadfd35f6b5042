#pragma once
// Seedable xorshift128 generator. Each instance is deterministic for its seed;
// Shared() is the process-wide one game code uses by default.
#include <cstdint>

#include "engine/math/Math.h"

namespace kelm::engine {

class Random {
public:
    explicit Random(uint32_t seed);

    // Restarts the sequence: the same seed always gives the same values.
    void InitState(uint32_t seed);

    // Uniform in [0, 1], both ends included.
    float Value();
    // Uniform between min and max, both included (either order).
    float Range(float min, float max);
    // Uniform in [min, max); min when max <= min.
    int Range(int min, int max);

    Vector2 InsideUnitCircle();
    Vector3 InsideUnitSphere();
    Vector3 OnUnitSphere();
    // Uniformly distributed unit quaternion.
    Quaternion Rotation();

    // Seeded once per process from the system's random device. Not locked:
    // use it from one thread, or give each thread its own Random.
    static Random& Shared();

private:
    uint32_t Next();

    uint32_t state_[4];
};

}  // namespace kelm::engine
