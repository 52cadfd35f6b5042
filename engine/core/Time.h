#pragma once
// Frame time of the world. Scaled values follow timeScale, unscaled ones do not.
namespace kelm::engine {

class Clock;

class Time {
public:
    explicit Time(const Clock& clock);

    float deltaTime() const { return inFixedStep_ ? fixedDeltaTime_ : deltaTime_; }
    float unscaledDeltaTime() const { return unscaledDeltaTime_; }
    double time() const { return inFixedStep_ ? fixedTime_ : time_; }
    double unscaledTime() const { return unscaledTime_; }
    double fixedTime() const { return fixedTime_; }
    float fixedDeltaTime() const { return fixedDeltaTime_; }
    void set_fixedDeltaTime(float v);
    float timeScale() const { return timeScale_; }
    void set_timeScale(float v);
    // Caps the fixed steps one frame may catch up on.
    float maximumDeltaTime() const { return maximumDeltaTime_; }
    void set_maximumDeltaTime(float v);
    int frameCount() const { return frameCount_; }
    // Read from the clock at the moment of the call.
    double realtimeSinceStartup() const;
    bool inFixedTimeStep() const { return inFixedStep_; }

    // Static access to the current world's time, for code that has no world at hand.
    static const Time& Current();

private:
    friend class World;
    void BeginFrame();
    // Returns the number of fixed steps due this frame.
    int FixedStepsDue() const;

    const Clock& clock_;
    double start_ = 0;
    double lastFrame_ = 0;
    float deltaTime_ = 0, unscaledDeltaTime_ = 0;
    double time_ = 0, unscaledTime_ = 0, fixedTime_ = 0;
    float fixedDeltaTime_ = 0.02f;
    float timeScale_ = 1.0f;
    float maximumDeltaTime_ = 1.0f / 3.0f;
    int frameCount_ = 0;
    bool inFixedStep_ = false;
};

}  // namespace kelm::engine
