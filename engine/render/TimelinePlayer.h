#pragma once
// Plays a timeline through a playback graph. The graph exists from Play until Stop (or the
// end of a timeline that does not loop); its root playable carries the speed the timeline
// runs at. The host keeps no tracks, only the time and the root's speed.
#include "engine/core/Component.h"

namespace kelm::engine {

class TimelinePlayer : public Behaviour {
    KELM_COMPONENT(TimelinePlayer, Behaviour)
public:
    // Plays as the component wakes.
    bool playOnAwake = true;
    // Seconds; 0 or less runs without end.
    double duration = 0.0;
    // At the end: back to the start when true, else the player stops.
    bool loop = false;

    // Builds the graph with its root at speed 1 and plays from the start; playing already,
    // it only resumes.
    void Play();
    // Holds the time; the graph stays.
    void Pause();
    // Destroys the graph and puts the time back to 0.
    void Stop();
    bool isPlaying() const { return graphValid_ && !paused_; }
    double time() const { return time_; }

    // The graph and its root playable (index 0) exist.
    bool graphValid() const { return graphValid_; }
    int rootPlayableCount() const { return graphValid_ ? 1 : 0; }
    // 0 without a graph.
    double GetRootSpeed(int index = 0) const;
    // False, changing nothing, without a graph, for an index other than 0, or for a speed
    // that is not finite (each with a warning).
    bool SetRootSpeed(double speed, int index = 0);

    void Awake() override;
    // Advances the time by the frame time times the root's speed.
    void Update() override;
    // Advances by dt seconds, as Update does.
    void Advance(double dt);

    bool SetSerializedField(std::string_view name, const SerializedValue& value) override;

private:
    bool graphValid_ = false;
    bool paused_ = false;
    double rootSpeed_ = 1.0;
    double time_ = 0.0;
};

}  // namespace kelm::engine
