/*
 * Runs a clock that advances only while graphValid_ is set, with paused_ as a separate hold on
 * top. Play opens the graph, Update feeds the frame time to Advance, and Advance scales it by the
 * root speed and either wraps or stops at the end.
 */
#include "engine/render/TimelinePlayer.h"

#include <cmath>

#include "engine/assets/FieldSetters.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"

namespace kelm::engine {

void TimelinePlayer::Play() {
    // Resuming leaves the time and root speed as they were. Only a new graph resets them, so a
    // speed must be set after the Play that builds it.
    if (graphValid_) {
        paused_ = false;
        return;
    }
    graphValid_ = true;
    paused_ = false;
    rootSpeed_ = 1.0;
    time_ = 0.0;
}

void TimelinePlayer::Pause() {
    if (graphValid_) paused_ = true;
}

void TimelinePlayer::Stop() {
    graphValid_ = false;
    paused_ = false;
    time_ = 0.0;
}

double TimelinePlayer::GetRootSpeed(int index) const { return graphValid_ && index == 0 ? rootSpeed_ : 0.0; }

bool TimelinePlayer::SetRootSpeed(double speed, int index) {
    if (!graphValid_) {
        Log::WarningF("TimelinePlayer on '{0}': no playback graph; the speed is not set", name());
        return false;
    }
    if (index != 0) {
        Log::WarningF("TimelinePlayer on '{0}': the graph has no root playable {1}", name(), index);
        return false;
    }
    // A NaN or infinite speed would spoil time_ on the next Advance; zero and negative speeds are
    // accepted.
    if (!std::isfinite(speed)) {
        Log::WarningF("TimelinePlayer on '{0}': speed {1} is not finite; kept {2}", name(), speed, rootSpeed_);
        return false;
    }
    rootSpeed_ = speed;
    return true;
}

void TimelinePlayer::Awake() {
    if (playOnAwake) Play();
}

void TimelinePlayer::Update() {
    if (const World* w = World::CurrentOrNull()) Advance(w->time().deltaTime());
}

void TimelinePlayer::Advance(double dt) {
    if (!isPlaying()) return;
    time_ += dt * rootSpeed_;
    if (duration <= 0.0 || time_ < duration) return;
    // The remainder carries the overshoot into the next round: duration 2 and time 2.5 continue at
    // 0.5. Without loop, Stop also resets the time, so time() reads 0 after the end.
    if (loop)
        time_ = std::fmod(time_, duration);
    else
        Stop();
}

bool TimelinePlayer::SetSerializedField(std::string_view name, const SerializedValue& value) {
    using Self = TimelinePlayer;
    static const FieldSetters<Self> kFields{
        {"playOnAwake", Into<Self>([](Self& p) -> bool& { return p.playOnAwake; })},
        {"duration",
         [](Self& p, const SerializedValue& v) {
             if (auto d = v.AsFloat()) p.duration = *d;
         }},
        {"loop", Into<Self>([](Self& p) -> bool& { return p.loop; })},
    };
    return kFields.Apply(*this, name, value) || Behaviour::SetSerializedField(name, value);
}

}  // namespace kelm::engine
