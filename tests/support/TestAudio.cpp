/*
 * Builds 16-bit PCM WAV clips in memory and measures sample buffers. SineWav lays the header and
 * samples down in order through two small appenders. The measuring functions only read their
 * input, and nothing is kept between calls.
 */
#include "support/TestAudio.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace kelm::test {

namespace {
// Appends the low byte first, as RIFF fields need on every host: Put(b, 0x0102, 2) gives 02 01.
// `bytes` may be at most 4, the width of v.
void Put(engine::Bytes& b, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void Tag(engine::Bytes& b, const char* t) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(t[i]));
}
}  // namespace

engine::Bytes SineWav(double frequency, double seconds, int rate, int channels, double amplitude) {
    const auto frames = static_cast<uint32_t>(std::llround(seconds * rate));
    const uint32_t dataBytes = frames * static_cast<uint32_t>(channels) * 2;
    engine::Bytes b;
    Tag(b, "RIFF");
    // The RIFF size leaves out its own 8-byte chunk header: 44 header bytes less 8 is 36.
    Put(b, 36 + dataBytes, 4);
    Tag(b, "WAVE");
    Tag(b, "fmt ");
    Put(b, 16, 4);
    Put(b, 1, 2);
    Put(b, static_cast<uint32_t>(channels), 2);
    Put(b, static_cast<uint32_t>(rate), 4);
    Put(b, static_cast<uint32_t>(rate * channels * 2), 4);
    Put(b, static_cast<uint32_t>(channels * 2), 2);
    Put(b, 16, 2);
    Tag(b, "data");
    Put(b, dataBytes, 4);
    for (uint32_t f = 0; f < frames; ++f) {
        const double v = amplitude * std::sin(2.0 * std::numbers::pi * frequency * f / rate);
        // Amplitude must stay within 1 to fit int16_t; the default 0.5 peaks at 16384.
        const auto s = static_cast<int16_t>(std::lround(v * 32767.0));
        for (int c = 0; c < channels; ++c) Put(b, static_cast<uint16_t>(s), 2);
    }
    return b;
}

double DominantFrequency(const std::vector<float>& stereo, int rate, double low, double high) {
    // Starting below zero lets silence win at the first step, so silent input returns low.
    double best = 0.0, bestPower = -1.0;
    const size_t frames = stereo.size() / 2;
    for (double f = low; f <= high; f += 1.0) {
        const double k = 2.0 * std::cos(2.0 * std::numbers::pi * f / rate);
        double s1 = 0.0, s2 = 0.0;
        for (size_t i = 0; i < frames; ++i) {
            const double s0 = stereo[2 * i] + k * s1 - s2;
            s2 = s1;
            s1 = s0;
        }
        const double power = s1 * s1 + s2 * s2 - k * s1 * s2;
        if (power > bestPower) {
            bestPower = power;
            best = f;
        }
    }
    return best;
}

double Rms(const std::vector<float>& samples) {
    // Without this, an empty buffer would divide zero by zero and return NaN.
    if (samples.empty()) return 0.0;
    double sum = 0.0;
    for (float v : samples) sum += static_cast<double>(v) * v;
    return std::sqrt(sum / static_cast<double>(samples.size()));
}

float Peak(const std::vector<float>& samples) {
    float peak = 0.0f;
    for (float v : samples) peak = std::max(peak, std::fabs(v));
    return peak;
}

}  // namespace kelm::test
