/*
 * Plays named clips on numbered tracks and reports their events and completed runs to registered
 * handlers. SetClips supplies the clips, SetAnimation puts an entry on a track, and Update moves
 * each entry on through Advance, which calls FireEvents and FireComplete. Handlers run in the
 * middle of this and may change tracks or handlers, so the firing methods work on copies and
 * return false once the entry has left its track, which ends its update.
 */
#include "engine/assets/SkeletonAnimationState.h"

#include <algorithm>
#include <cmath>

#include "engine/log/Log.h"

namespace kelm::engine {

// Both kinds of handler share one list and one id counter, so RemoveHandler needs only the id. An
// empty handler is not added and gives 0.
SkeletonAnimationState::HandlerId SkeletonAnimationState::AddEventHandler(EventHandler handler) {
    if (!handler) return 0;
    handlers_.push_back({nextId_, std::move(handler), nullptr});
    return nextId_++;
}

SkeletonAnimationState::HandlerId SkeletonAnimationState::AddCompleteHandler(CompleteHandler handler) {
    if (!handler) return 0;
    handlers_.push_back({nextId_, nullptr, std::move(handler)});
    return nextId_++;
}

void SkeletonAnimationState::RemoveHandler(HandlerId id) {
    handlers_.erase(std::remove_if(handlers_.begin(), handlers_.end(), [id](const Handler& h) { return h.id == id; }),
                    handlers_.end());
}

bool SkeletonAnimationState::Registered(HandlerId id) const {
    return std::any_of(handlers_.begin(), handlers_.end(), [id](const Handler& h) { return h.id == id; });
}

void SkeletonAnimationState::SetClips(std::vector<SkeletonAnimationClip> clips) {
    ClearTracks();
    clips_.clear();
    for (auto& clip : clips) {
        std::string key = clip.name;
        // With two clips of the same name the later one wins.
        clips_[key] = std::move(clip);
    }
}

bool SkeletonAnimationState::HasAnimation(const std::string& name) const { return clips_.count(name) != 0; }

std::shared_ptr<SkeletonTrackEntry> SkeletonAnimationState::SetAnimation(int trackIndex, const std::string& name,
                                                                         bool loop) {
    // Checked before the resize below, so kMaxTracks also bounds how far tracks_ can grow.
    if (trackIndex < 0 || trackIndex >= kMaxTracks) {
        Log::WarningF("SkeletonAnimationState.SetAnimation: track {0} is outside 0 .. {1}", trackIndex, kMaxTracks - 1);
        return nullptr;
    }
    auto clip = clips_.find(name);
    if (clip == clips_.end()) {
        Log::WarningF("SkeletonAnimationState.SetAnimation: no animation {0}", name);
        return nullptr;
    }
    auto entry = std::make_shared<SkeletonTrackEntry>();
    entry->trackIndex_ = trackIndex;
    entry->clip_ = clip->second;
    entry->loop = loop;
    // Using track 3 first makes four slots, with 0 to 2 null; Update skips those.
    if (tracks_.size() <= static_cast<size_t>(trackIndex)) tracks_.resize(static_cast<size_t>(trackIndex) + 1);
    tracks_[static_cast<size_t>(trackIndex)] = entry;
    return entry;
}

std::shared_ptr<SkeletonTrackEntry> SkeletonAnimationState::GetCurrent(int trackIndex) const {
    if (trackIndex < 0 || static_cast<size_t>(trackIndex) >= tracks_.size()) return nullptr;
    return tracks_[static_cast<size_t>(trackIndex)];
}

void SkeletonAnimationState::ClearTrack(int trackIndex) {
    // Only empties the slot, since erasing it would shift the tracks above.
    if (trackIndex >= 0 && static_cast<size_t>(trackIndex) < tracks_.size())
        tracks_[static_cast<size_t>(trackIndex)].reset();
}

void SkeletonAnimationState::ClearTracks() { tracks_.clear(); }

// Compares the entry itself, not its clip: replaying the same animation makes a new entry, and the
// old one is no longer current.
bool SkeletonAnimationState::Current(const std::shared_ptr<SkeletonTrackEntry>& entry) const {
    const auto index = static_cast<size_t>(entry->trackIndex_);
    return index < tracks_.size() && tracks_[index] == entry;
}

// Covers the times after `from` up to and including `to`, plus `from` itself when inclusiveFrom is
// set. An event at 0.5 fires on the step from 0.3 to 0.5 and not again on the step from 0.5 to
// 0.7.
bool SkeletonAnimationState::FireEvents(const std::shared_ptr<SkeletonTrackEntry>& entry, float from, float to,
                                        bool inclusiveFrom) {
    for (const SkeletonEvent& e : entry->clip_.events) {
        if (e.time > to) break;  // in time order
        if (inclusiveFrom ? e.time < from : e.time <= from) continue;
        const std::vector<Handler> handlers = handlers_;  // a handler may change the list
        for (const Handler& h : handlers) {
            // The copy may still hold a handler that an earlier one has just removed; it must not
            // be called.
            if (!h.onEvent || !Registered(h.id)) continue;
            h.onEvent(*entry, e);
            if (!Current(entry)) return false;
        }
    }
    return true;
}

bool SkeletonAnimationState::FireComplete(const std::shared_ptr<SkeletonTrackEntry>& entry) {
    const std::vector<Handler> handlers = handlers_;
    for (const Handler& h : handlers) {
        if (!h.onComplete || !Registered(h.id)) continue;
        h.onComplete(*entry);
        if (!Current(entry)) return false;
    }
    return true;
}

bool SkeletonAnimationState::Advance(const std::shared_ptr<SkeletonTrackEntry>& entry, float dt) {
    // A NaN or infinity added to trackTime_ would never leave it again.
    if (!std::isfinite(dt)) dt = 0.0f;
    // The first update includes its start time, so events at 0 fire.
    const bool fresh = entry->fresh_;
    entry->fresh_ = false;
    const float from = entry->trackTime_;
    entry->trackTime_ = from + dt;
    if (entry->finished_) return true;  // holds at its end
    const float duration = entry->clip_.duration;

    // Written as a negation so that a NaN duration comes here too; the max below turns it, or a
    // negative one, into 0.
    if (!(duration > 0.0f)) {
        // Nothing to play through: every update is a whole run for a loop, the first for the rest.
        if (!entry->loop) entry->finished_ = true;
        const float end = std::max(0.0f, duration);
        if (!FireEvents(entry, -INFINITY, end, true)) return false;
        return FireComplete(entry);
    }

    if (!entry->loop) {
        const float to = from + dt;
        // Events timed past the clip's end never fire: with duration 1, a step from 0.9 to 1.2
        // stops at 1 and then completes.
        if (!FireEvents(entry, from, std::min(to, duration), fresh)) return false;
        if (to < duration) return true;
        entry->finished_ = true;
        return FireComplete(entry);
    }

    // A loop: through the rest of this run, then whole runs, then into the last one.
    float local = from - std::floor(from / duration) * duration;
    // With duration 1, a step of 2.5 from 0.75 completes three runs, leaving 2.25, 1.25 and 0.25,
    // and then fires the events from 0 to 0.25.
    float remaining = dt;
    bool inclusive = fresh;
    // The cap bounds the work of a huge step. Runs beyond it fire nothing, but trackTime_ already
    // holds the full step.
    for (int completions = 0; completions < kMaxCompletionsPerUpdate; ++completions) {
        const float untilEnd = duration - local;
        // Landing exactly on the end completes the run and fires the events at 0 in the next pass.
        // The next update starts from there exclusively, so they do not fire twice.
        if (remaining < untilEnd) return FireEvents(entry, local, local + remaining, inclusive);
        if (!FireEvents(entry, local, duration, inclusive) || !FireComplete(entry)) return false;
        remaining -= untilEnd;
        local = 0.0f;
        inclusive = true;  // the next run's events at 0 are due
    }
    return true;
}

void SkeletonAnimationState::Update(float delta) {
    // Tracks added by a handler start with the next update.
    const size_t count = tracks_.size();
    // The size is checked again because a handler may clear the tracks.
    for (size_t t = 0; t < count && t < tracks_.size(); ++t) {
        // A copy of the pointer, which keeps the entry alive if a handler replaces it.
        std::shared_ptr<SkeletonTrackEntry> entry = tracks_[t];
        if (!entry) continue;
        Advance(entry, delta * timeScale * entry->timeScale);
    }
}

}  // namespace kelm::engine
