#pragma once
// Plays the animations of skeletal data on numbered tracks, one animation per track, and
// tells its handlers of the animations' events and of every completed run.
//
// Each Update advances every track by delta * timeScale * the entry's timeScale. Events
// fire when the track passes their time (those at 0 on the first update); a looping entry
// completes at every end of its animation, a non-looping one once, then holds at the end.
// An animation of no length completes on every update when it loops, else once. Handlers
// run in the order they were added and may change the tracks or the handler list; one
// removed during a dispatch is not called again. An exception from a handler leaves the
// update there and reaches its caller.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/SkeletonData.h"

namespace kelm::engine {

class SkeletonAnimationState;

class SkeletonTrackEntry {
public:
    int trackIndex() const { return trackIndex_; }
    const std::string& animationName() const { return clip_.name; }
    float animationDuration() const { return clip_.duration; }
    // Seconds played, after the time scales.
    float trackTime() const { return trackTime_; }
    bool loop = false;
    float timeScale = 1.0f;

private:
    friend class SkeletonAnimationState;
    int trackIndex_ = 0;
    SkeletonAnimationClip clip_;
    float trackTime_ = 0.0f;
    bool fresh_ = true;      // not advanced yet: events at the start are still due
    bool finished_ = false;  // a non-looping entry that has completed
};

// An event as handlers receive it, beside the entry it fired on.
using SkeletonEvent = SkeletonEventData;

class SkeletonAnimationState {
public:
    using EventHandler = std::function<void(const SkeletonTrackEntry&, const SkeletonEvent&)>;
    using CompleteHandler = std::function<void(const SkeletonTrackEntry&)>;
    // Nonzero; each is used once.
    using HandlerId = int;

    // More than this many completions of one looping entry in a single update are dropped,
    // so a tiny animation under a long frame cannot stall the frame.
    static constexpr int kMaxCompletionsPerUpdate = 100;
    static constexpr int kMaxTracks = 64;

    HandlerId AddEventHandler(EventHandler handler);
    HandlerId AddCompleteHandler(CompleteHandler handler);
    // Unknown or already removed ids are ignored.
    void RemoveHandler(HandlerId id);
    size_t handlerCount() const { return handlers_.size(); }

    // The animations that can be played; clearing them also clears the tracks.
    void SetClips(std::vector<SkeletonAnimationClip> clips);
    bool HasAnimation(const std::string& name) const;

    // Starts the named animation from its beginning on the track, replacing what played
    // there. Null with a warning for an unknown name or a track outside 0 .. kMaxTracks - 1.
    std::shared_ptr<SkeletonTrackEntry> SetAnimation(int trackIndex, const std::string& name, bool loop);
    // Null when nothing plays there.
    std::shared_ptr<SkeletonTrackEntry> GetCurrent(int trackIndex) const;
    void ClearTrack(int trackIndex);
    void ClearTracks();

    float timeScale = 1.0f;
    void Update(float delta);

private:
    struct Handler {
        HandlerId id;
        EventHandler onEvent;
        CompleteHandler onComplete;
    };
    // False when the entry left its track or a dispatch removed the rest of the work.
    bool Advance(const std::shared_ptr<SkeletonTrackEntry>& entry, float dt);
    bool FireEvents(const std::shared_ptr<SkeletonTrackEntry>& entry, float from, float to, bool inclusiveFrom);
    bool FireComplete(const std::shared_ptr<SkeletonTrackEntry>& entry);
    bool Current(const std::shared_ptr<SkeletonTrackEntry>& entry) const;
    bool Registered(HandlerId id) const;

    std::map<std::string, SkeletonAnimationClip> clips_;
    std::vector<std::shared_ptr<SkeletonTrackEntry>> tracks_;
    std::vector<Handler> handlers_;
    HandlerId nextId_ = 1;
};

}  // namespace kelm::engine
