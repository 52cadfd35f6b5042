#pragma once
// The mixer on OpenAL Soft's loopback device (ALC_SOFT_loopback): no sound card and no
// output thread; the audio system asks for each block of samples. Every clip is uploaded
// once as a stereo float buffer and played on direct channels, so a voice's gain is
// exactly what reaches the output.
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/assets/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/object/Ref.h"

namespace kelm::engine {

class OpenALMixer : public AudioMixer {
public:
    // Null with `error` set when the loopback device or its context cannot be made.
    static std::unique_ptr<OpenALMixer> Create(int sampleRate, std::string* error);
    ~OpenALMixer() override;

    int sampleRate() const override { return sampleRate_; }
    uint32_t CreateVoice() override;
    void DestroyVoice(uint32_t voice) override;
    void Start(uint32_t voice, const AudioClip& clip, double offset, bool loop, float gain) override;
    void Pause(uint32_t voice) override;
    void Stop(uint32_t voice) override;
    void SetGain(uint32_t voice, float gain) override;
    void SetLoop(uint32_t voice, bool loop) override;
    void SetMasterGain(float gain) override;
    void ForgetDeadClips() override;
    void Render(float* out, int frames) override;

private:
    struct Buffer {
        Ref<AudioClip> clip;
        ALuint name = 0;
    };
    struct Voice {
        ALuint source = 0;  // made on the first start
        InstanceId clip = 0;
    };

    OpenALMixer() = default;
    // The buffer of a clip, uploaded on first use; 0 when it cannot be made (logged).
    ALuint BufferFor(const AudioClip& clip);
    void Detach(Voice& voice);
    bool MakeCurrent();

    int sampleRate_ = 0;
    ALCdevice* device_ = nullptr;
    ALCcontext* context_ = nullptr;
    LPALCRENDERSAMPLESSOFT render_ = nullptr;
    uint32_t nextVoice_ = 1;
    std::unordered_map<uint32_t, Voice> voices_;
    std::unordered_map<InstanceId, Buffer> buffers_;
    bool warnedSources_ = false;
};

}  // namespace kelm::engine
