#pragma once
// Engine audio: the voices that sources and event instances play, and the mix of them.
//
// The system keeps each voice's state itself (scheduled, playing, paused, stopped, and its
// position in the clip) and has the mixer make the sound. Mixing runs on the main thread in
// every world's render phase: each frame renders as many output frames as its unscaled
// frame time covers, so the same frames give the same samples, with no sound card and no
// output thread. A play is sample-accurate: a delayed start lands inside the block at its
// own frame. What was rendered can be captured (tests) or written to a WAV file.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/object/Ref.h"

namespace kelm::engine {

class AudioClip;
class AudioMixer;
class World;

using VoiceId = uint32_t;

class AudioSystem {
public:
    // Output frames per second; one frame is a left and a right sample.
    static constexpr int kSampleRate = 44100;

    // A voice, silent and stopped; never 0.
    static VoiceId CreateVoice();
    static void DestroyVoice(VoiceId voice);

    // A new clip stops the voice.
    static void SetClip(VoiceId voice, AudioClip* clip);
    static AudioClip* clip(VoiceId voice);
    static void SetLoop(VoiceId voice, bool loop);
    // Stored as given; a volume that is negative or NaN mixes as 0, one above 1 as 1.
    static void SetVolume(VoiceId voice, float volume);
    static void SetMute(VoiceId voice, bool mute);

    // Plays after `delaySeconds` (none when <= 0). A paused voice goes on from where it
    // paused; a playing or scheduled one starts again from the beginning.
    static void Play(VoiceId voice, double delaySeconds = 0.0);
    static void Pause(VoiceId voice);
    static void Stop(VoiceId voice);
    // Scheduled or sounding.
    static bool IsPlaying(VoiceId voice);
    static bool IsPaused(VoiceId voice);
    // Seconds into the clip.
    static double Time(VoiceId voice);

    // Gain of the whole mix (the listener's volume), stored as given and mixed as volumes are.
    static void SetMasterVolume(float volume);
    static float masterVolume();

    // Steps run every render before the mix with the unscaled frame time (the event
    // middleware advances its instances there). Returns a handle for RemoveFrameStep.
    static int AddFrameStep(std::function<void(double dt)> step);
    static void RemoveFrameStep(int handle);

    // Renders the mix for `seconds` of output. Worlds call this with their unscaled frame
    // time in their render phase.
    static void Render(double seconds);
    // Output frames rendered since the process started.
    static int64_t framesRendered();

    // Keeps every rendered frame from now on until EndCapture, which returns them
    // (interleaved stereo).
    static void BeginCapture();
    static std::vector<float> EndCapture();

    // Writes every rendered frame from now on to a 32-bit float stereo WAV file, made
    // under a temporary name and moved into place by CloseOutputFile. False with a log
    // line when the file cannot be started.
    static bool OpenOutputFile(const std::string& path);
    struct OutputSummary {
        bool ok = false;
        int64_t frames = 0;
        double seconds = 0.0;
        float peak = 0.0f;  // largest absolute sample
    };
    // Finishes the file; ok false (logged) when nothing was open or it could not be written.
    static OutputSummary CloseOutputFile();

    // Voices alive (tests and benchmarks).
    static size_t VoiceCount();
    // Whether a real mixer makes the sound; without one the voices still run and the
    // output is silence.
    static bool HasMixer();
};

}  // namespace kelm::engine
