#pragma once
// WAV clips made in the tests, and measures of the mixed output they play into.
#include <vector>

#include "engine/io/ByteStream.h"

namespace kelm::test {

// A 16-bit PCM WAV file of a sine tone.
engine::Bytes SineWav(double frequency, double seconds, int rate = 44100, int channels = 1, double amplitude = 0.5);

// Over the left channel of interleaved stereo: the frequency in [low, high] Hz (1 Hz steps)
// that holds the most energy, by the Goertzel filter.
double DominantFrequency(const std::vector<float>& stereo, int rate, double low = 20.0, double high = 2000.0);
// Root mean square and largest absolute value of every sample.
double Rms(const std::vector<float>& samples);
float Peak(const std::vector<float>& samples);

}  // namespace kelm::test
