/*
 * Turns elapsed time into blocks of stereo samples and tracks what each voice is doing. Play only
 * schedules a voice; Render runs the frame steps, works out how many output frames are due, starts
 * scheduled voices at their frame and hands the mix to the capture and the output file. Voices are
 * timed here and not by the mixer, so without one they still advance and end, over silence. The
 * state is a single object behind S() with no lock around it, so it is for one thread at a time.
 */
#include "engine/audio/AudioSystem.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <unordered_map>

#include "engine/assets/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"

namespace kelm::engine {

namespace {

// Stopped voices are at position 0. Scheduled ones wait for the output clock to reach startAt, and
// Paused ones keep their position for the next Play.
enum class VoiceState { Stopped, Scheduled, Playing, Paused };

struct Voice {
    Ref<AudioClip> clip;
    bool loop = false;
    float volume = 1.0f;
    bool mute = false;
    VoiceState state = VoiceState::Stopped;
    double position = 0.0;  // frames of the clip
    int64_t startAt = 0;    // output frame a scheduled play starts at
    // The mixer's own handle, separate from the VoiceId; 0 until the voice first sounds.
    uint32_t mixerVoice = 0;
};

// Rendered in blocks of at most this many frames, so a long frame needs no long buffer.
constexpr int kBlock = 4096;

struct State {
    // Inserting into an unordered_map does not move its elements, so a pointer from Find holds
    // until that voice is erased.
    std::unordered_map<VoiceId, Voice> voices;
    VoiceId nextVoice = 1;
    std::unique_ptr<AudioMixer> mixer;
    bool mixerTried = false;
    float masterVolume = 1.0f;
    // Ordered by handle, and handles count up, so steps run in the order they were added.
    std::map<int, std::function<void(double)>> steps;
    int nextStep = 1;
    double owed = 0.0;  // output frames due but not yet whole
    // The output clock, which startAt is measured against. It moves on even when nothing is mixed.
    int64_t rendered = 0;
    bool capturing = false;
    std::vector<float> captured;
    SNDFILE* file = nullptr;
    std::string filePath, fileTemp;
    int64_t fileFrames = 0;
    float filePeak = 0.0f;
    bool fileFailed = false;
};

State& S() {
    // Built on first use, so it is ready even for a call made while globals are being initialised.
    static State state;
    return state;
}

// A NaN fails the comparison and gives 0, where std::min alone might let it through; 1.5 gives 1.
float MixGain(float volume) { return volume > 0.0f ? std::min(volume, 1.0f) : 0.0f; }
float VoiceGain(const Voice& v) { return v.mute ? 0.0f : MixGain(v.volume); }

// The frame time in double precision, from the world's unscaled time: float frame deltas
// would lose a frame of output every few seconds.
void RenderWorld(World& world) {
    static const World* last = nullptr;
    static double lastTime = 0.0;
    const double now = world.time().unscaledTime();
    // With another world, or a clock that went back, the running difference means nothing. In a
    // first frame the time since 0 is due; later on just the last frame's delta is, so earlier
    // time is not rendered in one burst.
    if (&world != last || now < lastTime)
        lastTime = world.time().frameCount() <= 1 ? 0.0 : now - world.time().unscaledDeltaTime();
    // Kept for comparison only and never dereferenced, so the world it points to may be gone.
    last = &world;
    const double dt = now - lastTime;
    lastTime = now;
    AudioSystem::Render(dt);
}

// The world renders the mix from the first use of engine audio on.
void Attach() {
    // A static initialiser runs once, so repeated calls register the hook a single time.
    static const bool attached = (World::SetAudioRender(&RenderWorld), true);
    (void)attached;
}

AudioMixer* Mixer() {
    State& s = S();
    // Creation is tried once. After a failure this returns null from then on, and the error is
    // logged just that one time.
    if (!s.mixer && !s.mixerTried) {
        s.mixerTried = true;
        std::string error;
        s.mixer = CreateOpenALMixer(AudioSystem::kSampleRate, &error);
        if (!s.mixer)
            Log::ErrorF("audio: no mixer ({0}); sources play silently", error);
        else
            s.mixer->SetMasterGain(MixGain(s.masterVolume));
    }
    return s.mixer.get();
}

Voice* Find(VoiceId id) {
    auto it = S().voices.find(id);
    return it == S().voices.end() ? nullptr : &it->second;
}

void MixerStop(Voice& v) {
    if (v.mixerVoice && S().mixer) S().mixer->Stop(v.mixerVoice);
}

void StartNow(Voice& v) {
    AudioClip* clip = v.clip.Get();
    // The clip may have gone between Play and the frame the voice is due.
    if (!clip) {
        v.state = VoiceState::Stopped;
        v.position = 0.0;
        return;
    }
    // Set even without a mixer, because Advance moves only voices in this state.
    v.state = VoiceState::Playing;
    if (AudioMixer* m = S().mixer.get()) {
        if (!v.mixerVoice) v.mixerVoice = m->CreateVoice();
        // Starting from v.position lets a paused voice go on where it stopped; a fresh play has 0
        // there.
        if (v.mixerVoice) m->Start(v.mixerVoice, *clip, v.position, v.loop, VoiceGain(v));
    }
}

void Advance(int frames) {
    for (auto& [id, v] : S().voices) {
        if (v.state != VoiceState::Playing) continue;
        AudioClip* clip = v.clip.Get();
        if (!clip) {
            v.state = VoiceState::Stopped;
            v.position = 0.0;
            continue;
        }
        const double length = clip->samples();
        // Converts output frames to clip frames: a clip at half the output rate moves 512 frames
        // while 1024 are rendered.
        v.position += static_cast<double>(frames) * clip->frequency() / AudioSystem::kSampleRate;
        if (v.position < length) continue;
        // A loop of 1000 frames that reaches 1030 goes on at 30. An empty clip has no length to
        // wrap by, so it stops even when looping.
        if (v.loop && length > 0) {
            v.position = std::fmod(v.position, length);
        } else {
            v.state = VoiceState::Stopped;
            v.position = 0.0;
            MixerStop(v);
        }
    }
}

void Output(const float* samples, int frames) {
    State& s = S();
    const size_t count = static_cast<size_t>(frames) * 2;
    if (s.capturing) s.captured.insert(s.captured.end(), samples, samples + count);
    // After one failed write the rest are skipped. The file stays open until CloseOutputFile,
    // which then deletes it.
    if (s.file && !s.fileFailed) {
        if (sf_writef_float(s.file, samples, frames) != frames) {
            s.fileFailed = true;
            Log::ErrorF("audio: cannot write {0}: {1}", s.fileTemp, sf_strerror(s.file));
        }
        for (size_t i = 0; i < count; ++i) s.filePeak = std::max(s.filePeak, std::fabs(samples[i]));
        s.fileFrames += frames;
    }
}

// Mixes `frames` frames into out, then moves every sounding voice on by as much.
void Part(float* out, int frames) {
    // Happens when a voice starts on the first frame of a block or two start on the same frame.
    if (frames <= 0) return;
    if (AudioMixer* m = S().mixer.get())
        m->Render(out, frames);
    else
        std::fill(out, out + static_cast<size_t>(frames) * 2, 0.0f);
    Advance(frames);
    S().rendered += frames;
}

}  // namespace

VoiceId AudioSystem::CreateVoice() {
    Attach();
    // Playing uses the mixer only if it exists already, so it is made here, before there is a
    // voice to play.
    Mixer();
    State& s = S();
    VoiceId id = s.nextVoice++;
    // Id 0 means no voice to AudioSource, so it is skipped if the counter wraps.
    if (s.nextVoice == 0) s.nextVoice = 1;
    s.voices.emplace(id, Voice{});
    return id;
}

void AudioSystem::DestroyVoice(VoiceId id) {
    State& s = S();
    auto it = s.voices.find(id);
    if (it == s.voices.end()) return;
    // The mixer's voice goes first, as its handle is lost with the entry.
    if (it->second.mixerVoice && s.mixer) s.mixer->DestroyVoice(it->second.mixerVoice);
    s.voices.erase(it);
}

void AudioSystem::SetClip(VoiceId id, AudioClip* clip) {
    Voice* v = Find(id);
    // Setting the clip a voice already has does not interrupt it.
    if (!v || v->clip.Get() == clip) return;
    // Resets the position as well, which counts frames of the old clip and would mean nothing in
    // the new one.
    Stop(id);
    v->clip = Ref<AudioClip>(clip);
}

AudioClip* AudioSystem::clip(VoiceId id) {
    Voice* v = Find(id);
    return v ? v->clip.Get() : nullptr;
}

void AudioSystem::SetLoop(VoiceId id, bool loop) {
    Voice* v = Find(id);
    if (!v) return;
    v->loop = loop;
    // Before the first start there is no mixer voice to tell; StartNow passes the stored value
    // later.
    if (v->mixerVoice && S().mixer) S().mixer->SetLoop(v->mixerVoice, loop);
}

void AudioSystem::SetVolume(VoiceId id, float volume) {
    Voice* v = Find(id);
    if (!v) return;
    v->volume = volume;
    // Goes through VoiceGain, so a volume change on a muted voice stays silent until it is
    // unmuted.
    if (v->mixerVoice && S().mixer) S().mixer->SetGain(v->mixerVoice, VoiceGain(*v));
}

void AudioSystem::SetMute(VoiceId id, bool mute) {
    Voice* v = Find(id);
    if (!v) return;
    v->mute = mute;
    if (v->mixerVoice && S().mixer) S().mixer->SetGain(v->mixerVoice, VoiceGain(*v));
}

void AudioSystem::Play(VoiceId id, double delaySeconds) {
    Voice* v = Find(id);
    if (!v) return;
    // Playing again restarts from the beginning. A paused voice matches neither branch and keeps
    // its position, which is how it resumes.
    if (v->state == VoiceState::Playing || v->state == VoiceState::Scheduled) {
        MixerStop(*v);
        v->position = 0.0;
    } else if (v->state == VoiceState::Stopped) {
        v->position = 0.0;
    }
    if (!v->clip) {
        v->state = VoiceState::Stopped;
        return;
    }
    const double delay = delaySeconds > 0.0 ? delaySeconds : 0.0;  // NaN plays now
    // Even a play without delay is only scheduled; it begins to sound in the next Render that has
    // frames due.
    v->state = VoiceState::Scheduled;
    // Counted from the frames rendered so far, so a delay of 0.5 becomes half of kSampleRate
    // frames after the current end of the output.
    v->startAt = S().rendered + static_cast<int64_t>(std::llround(delay * kSampleRate));
}

void AudioSystem::Pause(VoiceId id) {
    Voice* v = Find(id);
    if (!v || (v->state != VoiceState::Playing && v->state != VoiceState::Scheduled)) return;
    // A scheduled voice has nothing sounding in the mixer to pause. Its remaining delay is
    // dropped, as the next Play sets a new start.
    if (v->state == VoiceState::Playing && v->mixerVoice && S().mixer) S().mixer->Pause(v->mixerVoice);
    v->state = VoiceState::Paused;
}

void AudioSystem::Stop(VoiceId id) {
    Voice* v = Find(id);
    if (!v) return;
    MixerStop(*v);
    v->state = VoiceState::Stopped;
    v->position = 0.0;
}

bool AudioSystem::IsPlaying(VoiceId id) {
    const Voice* v = Find(id);
    return v && (v->state == VoiceState::Playing || v->state == VoiceState::Scheduled);
}

bool AudioSystem::IsPaused(VoiceId id) {
    const Voice* v = Find(id);
    return v && v->state == VoiceState::Paused;
}

double AudioSystem::Time(VoiceId id) {
    const Voice* v = Find(id);
    const AudioClip* clip = v ? v->clip.Get() : nullptr;
    return clip ? v->position / clip->frequency() : 0.0;
}

void AudioSystem::SetMasterVolume(float volume) {
    S().masterVolume = volume;
    if (S().mixer) S().mixer->SetMasterGain(MixGain(volume));
}

float AudioSystem::masterVolume() { return S().masterVolume; }

int AudioSystem::AddFrameStep(std::function<void(double)> step) {
    Attach();
    const int handle = S().nextStep++;
    S().steps.emplace(handle, std::move(step));
    return handle;
}

void AudioSystem::RemoveFrameStep(int handle) { S().steps.erase(handle); }

void AudioSystem::Render(double seconds) {
    // Written as a negation so that NaN is turned away along with zero and negative times.
    if (!(seconds > 0.0)) return;
    State& s = S();
    const auto steps = s.steps;  // a step may add or remove steps
    // Steps run before the mixing, so a play they request can sound in this same frame. One that
    // is removed by an earlier step still runs this once, from the copy.
    for (const auto& [handle, step] : steps) step(seconds);

    if (s.mixer) s.mixer->ForgetDeadClips();
    s.owed += seconds * kSampleRate;
    // Frame times carry rounding noise: a frame due within a millionth counts as due.
    int64_t due = static_cast<int64_t>(std::floor(s.owed + 1e-6));
    // The fraction carries over: 800.6 frames render 800 and keep 0.6, and the next 800.6 make
    // 801.2 and render 801. Rounding up a near-whole frame can leave it a hair below 0.
    s.owed -= static_cast<double>(due);
    // With no voice, capture or file nobody would get the samples, so just the clock moves.
    if (s.voices.empty() && !s.capturing && !s.file) {
        s.rendered += due;
        return;
    }
    float block[kBlock * 2];
    while (due > 0) {
        // 10000 frames due are rendered as 4096, 4096 and 1808.
        const int frames = static_cast<int>(std::min<int64_t>(due, kBlock));
        // Taken before the block is mixed, because Part moves rendered on with each piece.
        const int64_t begin = s.rendered;
        int cursor = 0;
        // Scheduled starts inside this block, earliest first, each at its own frame.
        for (;;) {
            Voice* next = nullptr;
            for (auto& [id, v] : s.voices)
                if (v.state == VoiceState::Scheduled && v.startAt < begin + frames &&
                    (!next || v.startAt < next->startAt))
                    next = &v;
            if (!next) break;
            // A block from 1000 of 800 frames with starts at 1200 and 1500 is mixed as 200, 300
            // and 300 frames. The lower bound keeps a start from falling behind what is already
            // mixed.
            const int at = static_cast<int>(std::clamp<int64_t>(next->startAt - begin, cursor, frames));
            Part(block + 2 * cursor, at - cursor);
            cursor = at;
            StartNow(*next);
        }
        // Mixes what is left after the last start, or the whole block if there was none.
        Part(block + 2 * cursor, frames - cursor);
        Output(block, frames);
        due -= frames;
    }
}

int64_t AudioSystem::framesRendered() { return S().rendered; }

void AudioSystem::BeginCapture() {
    Attach();
    // While this is set Render mixes even without voices, so silence is captured at its full
    // length.
    S().capturing = true;
    S().captured.clear();
}

std::vector<float> AudioSystem::EndCapture() {
    S().capturing = false;
    // Moves the samples out instead of copying them; BeginCapture clears the vector before it is
    // used again.
    return std::move(S().captured);
}

bool AudioSystem::OpenOutputFile(const std::string& path) {
    Attach();
    State& s = S();
    if (s.file) {
        Log::ErrorF("audio: {0} is being written already; {1} not started", s.filePath, path);
        return false;
    }
    SF_INFO info{};
    info.samplerate = kSampleRate;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    // Written under a temporary name and renamed on closing, so an unfinished recording never
    // appears at the requested path.
    const std::string temp = path + ".part";
    s.file = sf_open(temp.c_str(), SFM_WRITE, &info);
    if (!s.file) {
        // There is no handle to ask after a failed open; libsndfile then reports the error for a
        // null one.
        Log::ErrorF("audio: cannot write {0}: {1}", path, sf_strerror(nullptr));
        return false;
    }
    s.filePath = path;
    s.fileTemp = temp;
    s.fileFrames = 0;
    s.filePeak = 0.0f;
    s.fileFailed = false;
    return true;
}

AudioSystem::OutputSummary AudioSystem::CloseOutputFile() {
    State& s = S();
    OutputSummary out;
    if (!s.file) {
        Log::Error("audio: no output file is being written");
        return out;
    }
    // Closing may still write data out, so its result counts as much as that of the earlier
    // writes.
    const bool closed = sf_close(s.file) == 0;
    // Cleared before the outcome is known, so a new file can be opened after a failure too.
    s.file = nullptr;
    std::error_code ec;
    if (s.fileFailed || !closed) {
        Log::ErrorF("audio: {0} could not be written; nothing kept", s.filePath);
        // The error_code overload does not throw, and a failed removal is let pass.
        std::filesystem::remove(s.fileTemp, ec);
        return out;
    }
    std::filesystem::rename(s.fileTemp, s.filePath, ec);
    if (ec) {
        Log::ErrorF("audio: cannot move {0} into place: {1}", s.fileTemp, ec.message());
        std::filesystem::remove(s.fileTemp, ec);
        return out;
    }
    // Set only once the file is in place; the earlier returns hand back the summary untouched.
    out.ok = true;
    out.frames = s.fileFrames;
    out.seconds = static_cast<double>(s.fileFrames) / kSampleRate;
    out.peak = s.filePeak;
    return out;
}

size_t AudioSystem::VoiceCount() { return S().voices.size(); }

// Not a plain query: the first call tries to create the mixer.
bool AudioSystem::HasMixer() { return Mixer() != nullptr; }

}  // namespace kelm::engine
