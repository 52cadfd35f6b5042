#pragma once
// Minimal tweens: a float from one value to another over a time, linear, advanced by the
// current world's scaled frame time (a hidden object, kept across scene loads, drives them).
#include <memory>

namespace kelm::engine::ui {

class GTweener {
public:
    GTweener(float from, float to, float duration) : from_(from), to_(to), duration_(duration) {}
    float value() const;
    float duration() const { return duration_; }
    float elapsed() const { return elapsed_; }
    bool completed() const { return elapsed_ >= duration_; }
    bool killed() const { return killed_; }
    // Stops it where it is; it stops counting as running.
    void Kill() { killed_ = true; }
    void Advance(float dt);

private:
    float from_, to_, duration_;
    float elapsed_ = 0.0f;
    bool killed_ = false;
};

class GTween {
public:
    // A negative or non-finite duration is logged and taken as zero (done at once).
    static std::shared_ptr<GTweener> To(float from, float to, float duration);
    // Drops every running tween; handles still held read as killed.
    static void Clean();
    static int runningCount();
    // One step of every running tween; the driver calls it each frame.
    static void Update(float dt);
};

}  // namespace kelm::engine::ui
