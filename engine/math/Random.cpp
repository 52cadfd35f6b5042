#include "engine/math/Random.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <exception>
#include <random>

#include "engine/log/Log.h"

namespace kelm::engine {

namespace {
constexpr float kTwoPi = 6.28318530717958647692f;
}

Random::Random(uint32_t seed) { InitState(seed); }

void Random::InitState(uint32_t seed) {
    // Spreads one 32-bit seed over the four words; the + i keeps the state
    // from ever being all zero, which xorshift could not leave.
    state_[0] = seed;
    for (uint32_t i = 1; i < 4; ++i) state_[i] = 1812433253u * (state_[i - 1] ^ (state_[i - 1] >> 30)) + i;
}

uint32_t Random::Next() {
    uint32_t t = state_[0] ^ (state_[0] << 11);
    state_[0] = state_[1];
    state_[1] = state_[2];
    state_[2] = state_[3];
    state_[3] = state_[3] ^ (state_[3] >> 19) ^ t ^ (t >> 8);
    return state_[3];
}

float Random::Value() {
    // 23 bits over 2^23 - 1 steps so both 0 and 1 are reachable exactly.
    return static_cast<float>(Next() >> 9) / 8388607.0f;
}

float Random::Range(float min, float max) {
    // std::lerp returns the ends exactly and stays between them.
    return std::lerp(min, max, Value());
}

int Random::Range(int min, int max) {
    if (max <= min) return min;
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - static_cast<int64_t>(min));
    uint64_t offset = (static_cast<uint64_t>(Next()) * span) >> 32;
    return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(offset));
}

Vector2 Random::InsideUnitCircle() {
    // sqrt of the radius spreads points evenly over the area, not bunched at the centre.
    float r = std::sqrt(Value());
    float a = Value() * kTwoPi;
    return Vector2(r * std::cos(a), r * std::sin(a));
}

Vector3 Random::OnUnitSphere() {
    float z = Range(-1.0f, 1.0f);
    float a = Value() * kTwoPi;
    float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return Vector3(r * std::cos(a), r * std::sin(a), z);
}

Vector3 Random::InsideUnitSphere() { return OnUnitSphere() * std::cbrt(Value()); }

Quaternion Random::Rotation() {
    // Three uniforms mapped onto the unit 3-sphere evenly.
    float u1 = Value();
    float a = Value() * kTwoPi;
    float b = Value() * kTwoPi;
    float s1 = std::sqrt(1.0f - u1), s2 = std::sqrt(u1);
    return glm::normalize(Quaternion(s2 * std::cos(b), s1 * std::sin(a), s1 * std::cos(a), s2 * std::sin(b)));
}

Random& Random::Shared() {
    static Random shared([] {
        try {
            std::random_device device;
            return static_cast<uint32_t>(device());
        } catch (const std::exception& e) {
            Log::WarningF("Random: no random device ({0}); seeding from the clock", e.what());
            return static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
        }
    }());
    return shared;
}

}  // namespace kelm::engine
