#include "engine/audio/openal/OpenALMixer.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/log/Log.h"

namespace kelm::engine {

namespace {

// Enough for every pooled player of a busy scene; OpenAL Soft treats the split between
// mono and stereo sources as a hint only.
constexpr ALCint kSources = 4096;

// The samples of a clip as stereo: mono is copied to both sides, more channels are mixed
// down to one and copied.
std::vector<float> Stereo(const AudioClip& clip) {
    const int channels = clip.channels();
    const auto& in = clip.data();
    const size_t frames = static_cast<size_t>(clip.samples());
    if (channels == 2) return in;
    std::vector<float> out(frames * 2);
    for (size_t f = 0; f < frames; ++f) {
        float v = 0.0f;
        for (int c = 0; c < channels; ++c) v += in[f * static_cast<size_t>(channels) + static_cast<size_t>(c)];
        v /= static_cast<float>(channels);
        out[2 * f] = v;
        out[2 * f + 1] = v;
    }
    return out;
}

}  // namespace

std::unique_ptr<AudioMixer> CreateOpenALMixer(int sampleRate, std::string* error) {
    return OpenALMixer::Create(sampleRate, error);
}

std::unique_ptr<OpenALMixer> OpenALMixer::Create(int sampleRate, std::string* error) {
    // Only the loopback device is ever opened: no output back end may probe for hardware
    // or a sound server as the library starts.
    setenv("ALSOFT_DRIVERS", "null", 1);
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
        *error = "OpenAL has no loopback device (ALC_SOFT_loopback)";
        return nullptr;
    }
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto supported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
        alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
    auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!open || !supported || !render) {
        *error = "OpenAL's loopback functions are missing";
        return nullptr;
    }
    std::unique_ptr<OpenALMixer> mixer(new OpenALMixer());
    mixer->sampleRate_ = sampleRate;
    mixer->render_ = render;
    mixer->device_ = open(nullptr);
    if (!mixer->device_) {
        *error = "OpenAL cannot open a loopback device";
        return nullptr;
    }
    if (!supported(mixer->device_, sampleRate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) {
        *error = "OpenAL's loopback device cannot render stereo floats at " + std::to_string(sampleRate) + " Hz";
        return nullptr;
    }
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                 ALC_STEREO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT,
                                 ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY,
                                 sampleRate,
                                 ALC_HRTF_SOFT,
                                 ALC_FALSE,
                                 ALC_OUTPUT_LIMITER_SOFT,
                                 ALC_FALSE,
                                 ALC_MONO_SOURCES,
                                 kSources / 4,
                                 ALC_STEREO_SOURCES,
                                 kSources - kSources / 4,
                                 0};
    mixer->context_ = alcCreateContext(mixer->device_, attributes);
    if (!mixer->context_ || !mixer->MakeCurrent()) {
        *error = "OpenAL cannot make a context on the loopback device";
        return nullptr;
    }
    if (!alIsExtensionPresent("AL_EXT_FLOAT32") || !alIsExtensionPresent("AL_SOFT_direct_channels")) {
        *error = "OpenAL lacks float buffers or direct channels (AL_EXT_FLOAT32, AL_SOFT_direct_channels)";
        return nullptr;
    }
    // Every source plays at the listener: no distance or direction changes its gain.
    alDistanceModel(AL_NONE);
    return mixer;
}

OpenALMixer::~OpenALMixer() {
    if (context_ && MakeCurrent()) {
        for (auto& [id, voice] : voices_)
            if (voice.source) alDeleteSources(1, &voice.source);
        for (auto& [id, buffer] : buffers_) alDeleteBuffers(1, &buffer.name);
    }
    if (context_) {
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context_);
    }
    if (device_) alcCloseDevice(device_);
}

bool OpenALMixer::MakeCurrent() { return alcGetCurrentContext() == context_ || alcMakeContextCurrent(context_); }

uint32_t OpenALMixer::CreateVoice() {
    const uint32_t id = nextVoice_++;
    if (nextVoice_ == 0) nextVoice_ = 1;
    voices_.emplace(id, Voice{});
    return id;
}

void OpenALMixer::DestroyVoice(uint32_t voice) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    if (it->second.source && MakeCurrent()) {
        alSourceStop(it->second.source);
        alDeleteSources(1, &it->second.source);
    }
    voices_.erase(it);
}

ALuint OpenALMixer::BufferFor(const AudioClip& clip) {
    auto it = buffers_.find(clip.GetInstanceID());
    if (it != buffers_.end() && it->second.clip.IsAlive()) return it->second.name;
    if (clip.samples() <= 0) return 0;
    const std::vector<float> stereo = Stereo(clip);
    alGetError();
    ALuint name = 0;
    alGenBuffers(1, &name);
    alBufferData(name, AL_FORMAT_STEREO_FLOAT32, stereo.data(), static_cast<ALsizei>(stereo.size() * sizeof(float)),
                 clip.frequency());
    if (alGetError() != AL_NO_ERROR) {
        Log::ErrorF("audio: OpenAL refused the samples of clip {0}", clip.name());
        if (name) alDeleteBuffers(1, &name);
        return 0;
    }
    buffers_[clip.GetInstanceID()] = Buffer{Ref<AudioClip>(const_cast<AudioClip*>(&clip)), name};
    return name;
}

void OpenALMixer::Detach(Voice& voice) {
    if (!voice.source) return;
    alSourceStop(voice.source);
    alSourcei(voice.source, AL_BUFFER, 0);
    voice.clip = 0;
}

void OpenALMixer::Start(uint32_t id, const AudioClip& clip, double offset, bool loop, float gain) {
    auto it = voices_.find(id);
    if (it == voices_.end() || !MakeCurrent()) return;
    Voice& voice = it->second;
    if (!voice.source) {
        alGetError();
        alGenSources(1, &voice.source);
        if (alGetError() != AL_NO_ERROR) {
            voice.source = 0;
            if (!warnedSources_)
                Log::WarningF("audio: OpenAL has no source left; the mixer plays {0} at most", kSources);
            warnedSources_ = true;
            return;
        }
        alSourcei(voice.source, AL_DIRECT_CHANNELS_SOFT, AL_TRUE);
        alSourcei(voice.source, AL_SOURCE_RELATIVE, AL_TRUE);
    }
    const ALuint buffer = BufferFor(clip);
    alSourceStop(voice.source);
    if (voice.clip != clip.GetInstanceID()) {
        alSourcei(voice.source, AL_BUFFER, static_cast<ALint>(buffer));
        voice.clip = buffer ? clip.GetInstanceID() : 0;
    }
    if (!buffer) return;
    alSourcei(voice.source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    alSourcef(voice.source, AL_GAIN, gain);
    alSourcef(voice.source, AL_SAMPLE_OFFSET, static_cast<ALfloat>(offset));
    alSourcePlay(voice.source);
}

void OpenALMixer::Pause(uint32_t id) {
    auto it = voices_.find(id);
    if (it != voices_.end() && it->second.source && MakeCurrent()) alSourcePause(it->second.source);
}

void OpenALMixer::Stop(uint32_t id) {
    auto it = voices_.find(id);
    if (it != voices_.end() && it->second.source && MakeCurrent()) alSourceStop(it->second.source);
}

void OpenALMixer::SetGain(uint32_t id, float gain) {
    auto it = voices_.find(id);
    if (it != voices_.end() && it->second.source && MakeCurrent()) alSourcef(it->second.source, AL_GAIN, gain);
}

void OpenALMixer::SetLoop(uint32_t id, bool loop) {
    auto it = voices_.find(id);
    if (it != voices_.end() && it->second.source && MakeCurrent())
        alSourcei(it->second.source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
}

void OpenALMixer::SetMasterGain(float gain) {
    if (MakeCurrent()) alListenerf(AL_GAIN, gain);
}

void OpenALMixer::ForgetDeadClips() {
    if (!MakeCurrent()) return;
    for (auto it = buffers_.begin(); it != buffers_.end();) {
        if (it->second.clip.IsAlive()) {
            ++it;
            continue;
        }
        for (auto& [id, voice] : voices_)
            if (voice.clip == it->first) Detach(voice);
        alDeleteBuffers(1, &it->second.name);
        it = buffers_.erase(it);
    }
}

void OpenALMixer::Render(float* out, int frames) {
    if (frames <= 0) return;
    if (!MakeCurrent()) {
        std::fill(out, out + static_cast<size_t>(frames) * 2, 0.0f);
        return;
    }
    render_(device_, out, frames);
}

}  // namespace kelm::engine
