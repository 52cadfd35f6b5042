#pragma once
// Plays a video into a render texture. The host decodes nothing: it keeps the playback
// state and the clock a real player would draw frames by.
#include "engine/assets/RenderTexture.h"
#include "engine/core/Component.h"
#include "engine/object/Ref.h"

namespace kelm::engine {

class VideoPlayer : public Behaviour {
    KELM_COMPONENT(VideoPlayer, Behaviour)
public:
    bool playOnAwake = true;
    // Seconds; 0 or less plays without end.
    double length = 0.0;
    bool isLooping = false;

    void Play();
    void Pause();
    // Back to the start, not playing.
    void Stop();
    bool isPlaying() const { return playing_; }
    double time() const { return time_; }

    // Where frames are drawn; null for none, also once the texture is destroyed.
    RenderTexture* targetTexture() const { return target_.Get(); }
    void set_targetTexture(RenderTexture* texture) { target_ = Ref<RenderTexture>(texture); }

    void Awake() override;
    void Update() override;
    // Advances a playing video by dt seconds, as Update does with the frame time.
    void Advance(double dt);

    bool SetSerializedField(std::string_view name, const SerializedValue& value) override;

private:
    bool playing_ = false;
    double time_ = 0.0;
    Ref<RenderTexture> target_;
};

}  // namespace kelm::engine
