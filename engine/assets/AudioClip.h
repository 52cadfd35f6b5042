#pragma once
// A sound: its format facts, read from a WAV file's RIFF header, or given in code. The
// sample data itself is not decoded; audio here is a stand-in that only needs the timing.
#include <memory>
#include <string>
#include <string_view>

#include "engine/content/AssetBundle.h"

namespace kelm::engine {

class AudioClip : public Asset {
public:
    // Caps on what a header may claim.
    static constexpr int kMaxChannels = 32;
    static constexpr int kMaxFrequency = 768000;

    // A silent clip. Null with an error log unless samples, channels and frequency are
    // positive and within the caps.
    static std::unique_ptr<AudioClip> Create(std::string name, int samples, int channels, int frequency);

    int channels() const { return channels_; }
    // Sample rate in Hz.
    int frequency() const { return frequency_; }
    // Sample frames: one sample per channel each.
    int samples() const { return samples_; }
    // Seconds.
    float length() const { return static_cast<float>(static_cast<double>(samples_) / frequency_); }
    int bitsPerSample() const { return bitsPerSample_; }

    struct WavInfo {
        int channels = 0;
        int frequency = 0;
        int samples = 0;
        int bitsPerSample = 0;
    };
    // Reads the RIFF header of a PCM or IEEE-float WAV file: "fmt " before "data", every
    // chunk inside the file. False with `error` set for anything else.
    static bool ParseWav(const Bytes& bytes, WavInfo* info, std::string* error);

    // Bundle entry "clip/<name>": the raw WAV file.
    static std::unique_ptr<Asset> FromBundleEntry(AssetBundle& bundle, std::string_view assetName, const Bytes& bytes,
                                                  std::string* error);

private:
    AudioClip(std::string name, const WavInfo& info);

    int channels_;
    int frequency_;
    int samples_;
    int bitsPerSample_;
};

}  // namespace kelm::engine
