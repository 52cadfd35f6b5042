/*
 * Keeps a source's clip, loop, volume and mute in fields and passes them on to a voice of the
 * audio system. The voice is made by the first play that is accepted; until then the setters only
 * store. Each way to play meets in PlayAfter, while pausing, stopping and the queries do nothing
 * or give zero without a voice.
 */
#include "engine/audio/AudioSource.h"

#include "engine/assets/AudioClip.h"
#include "engine/assets/FieldSetters.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"

namespace kelm::engine {

AudioSource::~AudioSource() {
    // OnDestroy sets voice_ to 0, so a voice is still here only if that did not run.
    if (voice_) AudioSystem::DestroyVoice(voice_);
}

uint32_t AudioSource::Voice() {
    if (!voice_) {
        voice_ = AudioSystem::CreateVoice();
        // A new voice starts with defaults, so the values stored so far are handed over once.
        AudioSystem::SetClip(voice_, clip_.Get());
        AudioSystem::SetLoop(voice_, loop_);
        AudioSystem::SetVolume(voice_, volume_);
        AudioSystem::SetMute(voice_, mute_);
    }
    return voice_;
}

void AudioSource::set_clip(AudioClip* clip) {
    clip_ = Ref<AudioClip>(clip);
    // The audio system stops the voice only when the clip differs; setting the same one again lets
    // it play on.
    if (voice_) AudioSystem::SetClip(voice_, clip);
}

void AudioSource::set_loop(bool loop) {
    loop_ = loop;
    if (voice_) AudioSystem::SetLoop(voice_, loop);
}

void AudioSource::set_volume(float volume) {
    volume_ = volume;
    if (voice_) AudioSystem::SetVolume(voice_, volume);
}

void AudioSource::set_mute(bool mute) {
    mute_ = mute;
    if (voice_) AudioSystem::SetMute(voice_, mute);
}

void AudioSource::PlayAfter(double seconds) {
    // The checks come before Voice(), so a refused play makes no voice.
    if (destroying()) return;
    if (!isActiveAndEnabled()) {
        Log::WarningF("AudioSource on '{0}': disabled, cannot play",
                      gameObject() ? gameObject()->name() : std::string());
        return;
    }
    if (!clip_) {
        Log::WarningF("AudioSource on '{0}': no clip to play", gameObject() ? gameObject()->name() : std::string());
        return;
    }
    AudioSystem::Play(Voice(), seconds);
}

void AudioSource::Play() { PlayAfter(0.0); }

void AudioSource::Play(uint64_t delay) {
    const AudioClip* c = clip_.Get();
    // 22050 samples of a 44100 Hz clip are 0.5 seconds. Without a clip there is no rate to divide
    // by, and PlayAfter then warns.
    PlayAfter(c ? static_cast<double>(delay) / c->frequency() : 0.0);
}

void AudioSource::PlayDelayed(float seconds) { PlayAfter(seconds); }

void AudioSource::Pause() {
    if (voice_) AudioSystem::Pause(voice_);
}

void AudioSource::UnPause() {
    // Play resumes a paused voice at its position but restarts a playing one and starts a stopped
    // one, hence the test.
    if (voice_ && AudioSystem::IsPaused(voice_)) AudioSystem::Play(voice_, 0.0);
}

void AudioSource::Stop() {
    if (voice_) AudioSystem::Stop(voice_);
}

bool AudioSource::isPlaying() const { return voice_ && AudioSystem::IsPlaying(voice_); }

float AudioSource::time() const { return voice_ ? static_cast<float>(AudioSystem::Time(voice_)) : 0.0f; }

// A disabled source falls silent, as it would on a device.
void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() {
    if (voice_) AudioSystem::DestroyVoice(voice_);
    // Cleared so that the destructor does not destroy the voice a second time.
    voice_ = 0;
}

void AudioSource::CopyFrom(const AudioSource& source, const CloneMap&) {
    // Going through the setters also updates a voice this source may have. Whether the other
    // source is playing, and where, is not copied.
    set_clip(source.clip());
    set_loop(source.loop_);
    set_volume(source.volume_);
    set_mute(source.mute_);
}

bool AudioSource::SetSerializedField(std::string_view name, const SerializedValue& value) {
    static const FieldSetters<AudioSource> kFields{
        {"clip",
         [](AudioSource& s, const SerializedValue& v) {
             // A value that does not give an AudioClip leaves the clip as it is.
             if (auto c = v.AsAsset<AudioClip>()) s.set_clip(*c);
         }},
        {"loop", Setter(&AudioSource::set_loop)},
        {"volume", Setter(&AudioSource::set_volume)},
        {"mute", Setter(&AudioSource::set_mute)},
    };
    // Names not handled by this table go to the base class.
    return kFields.Apply(*this, name, value) || Behaviour::SetSerializedField(name, value);
}

}  // namespace kelm::engine
