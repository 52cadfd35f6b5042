#pragma once
// A sound: its format facts, read from a WAV file's RIFF header, and its samples, decoded
// with libsndfile into interleaved floats; or a silent clip made in code.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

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
    // samples() frames of channels() floats each, interleaved, in [-1, 1].
    const std::vector<float>& data() const { return data_; }

    struct WavInfo {
        int channels = 0;
        int frequency = 0;
        int samples = 0;
        int bitsPerSample = 0;
    };
    // Reads the RIFF header of a PCM or IEEE-float WAV file: "fmt " before "data", every
    // chunk inside the file. False with `error` set for anything else.
    static bool ParseWav(const Bytes& bytes, WavInfo* info, std::string* error);

    // A clip decoded from the bytes of a WAV file: the header checked by ParseWav, the
    // samples read by libsndfile. Null with `error` set when either refuses the file.
    static std::unique_ptr<AudioClip> FromWav(std::string name, const Bytes& bytes, std::string* error);

    // Bundle entry "clip/<name>": the raw WAV file.
    static std::unique_ptr<Asset> FromBundleEntry(AssetBundle& bundle, std::string_view assetName, const Bytes& bytes,
                                                  std::string* error);

private:
    AudioClip(std::string name, const WavInfo& info);
    void ReleaseContents() override;

    int channels_;
    int frequency_;
    int samples_;
    int bitsPerSample_;
    std::vector<float> data_;
};

}  // namespace kelm::engine
