#pragma once
// Animation clips carrying timed events, and a component that plays one clip and sends the
// events to its object as messages (GameObject::SendMessage).
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace kelm::engine {

struct AnimationEvent {
    float time = 0.0f;
    std::string functionName;
    std::string stringParameter;
};

struct AnimationClip {
    std::string name;
    float length = 0.0f;  // seconds
    std::vector<AnimationEvent> events;
};

class Animation : public Behaviour {
    KELM_COMPONENT(Animation, Behaviour)
public:
    // Starts the clip from time 0 (a copy is kept). A clip with a non-positive or non-finite
    // length is refused with a warning (false); events outside [0, length] are logged and
    // never fire.
    bool Play(const AnimationClip& clip);
    void Stop();
    bool isPlaying() const { return playing_; }
    bool loop() const { return loop_; }
    void set_loop(bool v) { loop_ = v; }
    // Plays the clip set from content when the component starts.
    bool playAutomatically() const { return playAutomatically_; }
    void set_playAutomatically(bool v) { playAutomatically_ = v; }
    // Playback time within the clip, seconds.
    float time() const { return time_; }
    const AnimationClip& clip() const { return clip_; }

    // Sends the event's message to this object now; false when nobody handles it.
    bool FireEvent(const AnimationEvent& event);

    // Advances by scaled frame time; events whose time is passed fire in time order.
    void Update() override;
    // Advances by dt seconds, as Update does.
    void Advance(float dt);

    void Start() override;
    bool SetSerializedField(std::string_view name, const SerializedValue& value) override;

private:
    // Fires events with from < time <= to (from <= time when inclusiveFrom). False when an
    // event handler stopped or restarted playback.
    bool FireRange(float from, float to, bool inclusiveFrom);

    AnimationClip clip_;
    std::optional<AnimationClip> contentClip_;  // from the "clip" field, played at Start
    bool playAutomatically_ = true;
    float time_ = 0.0f;
    bool playing_ = false;
    bool loop_ = false;
    bool fresh_ = false;   // nothing advanced yet, so events at the start are still due
    unsigned playId_ = 0;  // changes on every Play/Stop so handlers can cut a frame short
};

}  // namespace kelm::engine
