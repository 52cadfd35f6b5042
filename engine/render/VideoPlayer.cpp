/*
 * Keeps a playback clock: Play and Pause switch it without touching the time, Stop also rewinds
 * it, and Update feeds it the frame time through Advance.
 */
#include "engine/render/VideoPlayer.h"

#include <cmath>

#include "engine/assets/FieldSetters.h"
#include "engine/core/World.h"

namespace kelm::engine {

void VideoPlayer::Play() { playing_ = true; }

void VideoPlayer::Pause() { playing_ = false; }

void VideoPlayer::Stop() {
    playing_ = false;
    time_ = 0.0;
}

void VideoPlayer::Awake() {
    if (playOnAwake) Play();
}

void VideoPlayer::Update() {
    if (const World* w = World::CurrentOrNull()) Advance(w->time().deltaTime());
}

void VideoPlayer::Advance(double dt) {
    // A NaN added to time_ would stay there, so a non-finite step is dropped whole.
    if (!playing_ || !std::isfinite(dt)) return;
    time_ += dt;
    if (length <= 0.0 || time_ < length) return;
    // With length 4, a step to 4.5 wraps to 0.5, keeping the overshoot; without looping the video
    // ends rewound to 0.
    if (isLooping)
        time_ = std::fmod(time_, length);
    else
        Stop();
}

bool VideoPlayer::SetSerializedField(std::string_view name, const SerializedValue& value) {
    using Self = VideoPlayer;
    static const FieldSetters<Self> kFields{
        {"playOnAwake", Into<Self>([](Self& p) -> bool& { return p.playOnAwake; })},
        {"length",
         [](Self& p, const SerializedValue& v) {
             if (auto d = v.AsFloat()) p.length = *d;
         }},
        {"isLooping", Into<Self>([](Self& p) -> bool& { return p.isLooping; })},
        {"targetTexture",
         [](Self& p, const SerializedValue& v) {
             // A value that gives no texture reference keeps the current target.
             if (auto t = v.AsAsset<RenderTexture>()) p.set_targetTexture(*t);
         }},
    };
    return kFields.Apply(*this, name, value) || Behaviour::SetSerializedField(name, value);
}

}  // namespace kelm::engine
