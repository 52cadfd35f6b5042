/*
 * Advances the world's time once per frame and works out how many fixed steps are owed. BeginFrame
 * adds the real time since the last frame to a scaled and an unscaled total, and FixedStepsDue
 * compares the scaled one with fixedTime_.
 */
#include "engine/core/Time.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Clock.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"

namespace kelm::engine {

Time::Time(const Clock& clock) : clock_(clock), start_(clock.Now()), lastFrame_(start_) {}

double Time::realtimeSinceStartup() const { return clock_.Now() - start_; }

void Time::set_timeScale(float v) {
    // The negated test also rejects NaN, for which v >= 0 is false.
    if (!(v >= 0.0f) || !std::isfinite(v)) {
        Log::WarningF("timeScale must be a finite value >= 0, got {0}", v);
        return;
    }
    timeScale_ = v;
}

void Time::set_fixedDeltaTime(float v) {
    if (!(v > 0.0f) || !std::isfinite(v)) {
        Log::WarningF("fixedDeltaTime must be > 0, got {0}", v);
        return;
    }
    fixedDeltaTime_ = v;
}

void Time::set_maximumDeltaTime(float v) {
    if (!(v > 0.0f) || !std::isfinite(v)) {
        Log::WarningF("maximumDeltaTime must be > 0, got {0}", v);
        return;
    }
    maximumDeltaTime_ = v;
}

void Time::BeginFrame() {
    double now = clock_.Now();
    double dt = std::max(0.0, now - lastFrame_);
    lastFrame_ = now;
    ++frameCount_;
    unscaledDeltaTime_ = static_cast<float>(dt);
    deltaTime_ = static_cast<float>(dt * timeScale_);
    unscaledTime_ += dt;
    time_ += dt * timeScale_;
}

int Time::FixedStepsDue() const {
    double behind = time_ - fixedTime_;
    if (behind < fixedDeltaTime_) return 0;
    int steps = static_cast<int>(std::floor(behind / fixedDeltaTime_ + 1e-9));
    // With steps of 0.02 and a maximum of 1/3 the cap is 16: being 0.05 behind gives 2 steps, 1.0
    // behind gives 16. A maximum shorter than one step still allows one.
    int cap = std::max(1, static_cast<int>(std::floor(maximumDeltaTime_ / fixedDeltaTime_ + 1e-9)));
    return std::min(steps, cap);
}

const Time& Time::Current() { return World::Current().time(); }

}  // namespace kelm::engine
