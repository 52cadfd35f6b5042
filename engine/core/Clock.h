#pragma once
// Source of real time for the frame loop: manual in tests, steady in the client.
#include <chrono>

namespace kelm::engine {

class Clock {
public:
    virtual ~Clock() = default;
    // Seconds since an arbitrary fixed origin; never goes back.
    virtual double Now() const = 0;
};

class ManualClock : public Clock {
public:
    double Now() const override { return now_; }
    // Negative steps are ignored: time never goes back.
    void Advance(double seconds) {
        if (seconds > 0) now_ += seconds;
    }

private:
    double now_ = 0.0;
};

class SteadyClock : public Clock {
public:
    SteadyClock() : origin_(std::chrono::steady_clock::now()) {}
    double Now() const override {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - origin_).count();
    }

private:
    std::chrono::steady_clock::time_point origin_;
};

}  // namespace kelm::engine
