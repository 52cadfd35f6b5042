#pragma once
// A component that plays one clip through engine audio: loop, volume, mute, plays now or
// after a delay (in seconds, or in samples at the clip's rate), pause and stop. A play on a
// paused source goes on from where it paused.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/object/Ref.h"

namespace kelm::engine {

class AudioClip;
class CloneMap;

class AudioSource : public Behaviour {
    KELM_COMPONENT(AudioSource, Behaviour)
public:
    AudioSource() = default;
    ~AudioSource() override;

    AudioClip* clip() const { return clip_.Get(); }
    // A new clip stops the source.
    void set_clip(AudioClip* clip);
    bool loop() const { return loop_; }
    void set_loop(bool loop);
    // Kept as set; mixed within [0, 1], a NaN as 0.
    float volume() const { return volume_; }
    void set_volume(float volume);
    bool mute() const { return mute_; }
    void set_mute(bool mute);

    void Play();
    // After `delay` samples at the clip's rate.
    void Play(uint64_t delay);
    void PlayDelayed(float seconds);
    void Pause();
    void UnPause();
    void Stop();
    // Scheduled or sounding; false while paused.
    bool isPlaying() const;
    // Seconds into the clip.
    float time() const;

    bool SetSerializedField(std::string_view name, const SerializedValue& value) override;

protected:
    void OnDisable() override;
    void OnDestroy() override;

private:
    void CopyFrom(const AudioSource& source, const CloneMap& map);
    // Made on first need, so content fields can be set before the component wakes.
    uint32_t Voice();
    void PlayAfter(double seconds);

    Ref<AudioClip> clip_;
    bool loop_ = false;
    float volume_ = 1.0f;
    bool mute_ = false;
    uint32_t voice_ = 0;
};

}  // namespace kelm::engine
