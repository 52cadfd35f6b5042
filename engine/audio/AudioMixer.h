#pragma once
// The mixer behind engine audio: voices that play clips, mixed into interleaved stereo on
// request. The audio system decides when each voice starts, pauses and ends; a back end
// only makes the sound. The back end is OpenAL Soft's loopback device (openal/).
#include <cstdint>
#include <memory>
#include <string>

namespace kelm::engine {

class AudioClip;

class AudioMixer {
public:
    virtual ~AudioMixer() = default;

    // Output frames per second.
    virtual int sampleRate() const = 0;

    // A voice plays one clip at a time; 0 when no voice can be made (logged).
    virtual uint32_t CreateVoice() = 0;
    virtual void DestroyVoice(uint32_t voice) = 0;
    // Plays clip from `offset` frames of the clip; the voice stops by itself at the end
    // unless it loops.
    virtual void Start(uint32_t voice, const AudioClip& clip, double offset, bool loop, float gain) = 0;
    virtual void Pause(uint32_t voice) = 0;
    virtual void Stop(uint32_t voice) = 0;
    virtual void SetGain(uint32_t voice, float gain) = 0;
    virtual void SetLoop(uint32_t voice, bool loop) = 0;
    // Gain of the whole mix.
    virtual void SetMasterGain(float gain) = 0;
    // Drops what the mixer keeps for clips that no longer exist; their voices stop.
    virtual void ForgetDeadClips() = 0;
    // Mixes `frames` frames of interleaved stereo into out.
    virtual void Render(float* out, int frames) = 0;
};

// The loopback mixer at `sampleRate`; null with `error` set when OpenAL Soft cannot give one.
std::unique_ptr<AudioMixer> CreateOpenALMixer(int sampleRate, std::string* error);

}  // namespace kelm::engine
