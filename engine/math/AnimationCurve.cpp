/*
 * Stores and samples a keyframed float curve. Single-key edits ask InsertIndex for a position,
 * while a bulk load sorts and filters the list itself, so both leave keys_ with finite, strictly
 * increasing times. Evaluate depends on that order: it folds an outside time into the keyed range
 * by wrap mode, finds the segment around it and blends the values and tangents of its two keys.
 * The static builders go through AddKey, so the same refusals apply to them.
 */
#include "engine/math/AnimationCurve.h"

#include <algorithm>
#include <cmath>

#include "engine/log/Log.h"
#include "engine/math/Math.h"

namespace kelm::engine {

std::optional<CurveWrapMode> ParseCurveWrapMode(std::string_view name) {
    // Names are compared with CurveWrapModeName, so parsing and printing share one spelling. A new
    // mode has to join this list as well, or its name gives nullopt.
    for (CurveWrapMode mode : {CurveWrapMode::Clamp, CurveWrapMode::Loop, CurveWrapMode::PingPong})
        if (name == CurveWrapModeName(mode)) return mode;
    return std::nullopt;
}

const char* CurveWrapModeName(CurveWrapMode mode) {
    switch (mode) {
        case CurveWrapMode::Loop:
            return "loop";
        case CurveWrapMode::PingPong:
            return "pingPong";
        // Leaves the switch for the final return, which also covers an integer cast to a value
        // outside the enum.
        case CurveWrapMode::Clamp:
            break;
    }
    return "clamp";
}

// Counts the keys earlier than time, leaving out skip, so the result is a position in the list as
// it stands once that key is gone. With times 0, 1, 2, skip 0 and time 1.5, only the key at 1
// counts and the result is 1. AddKey passes -1, which matches no key.
int AnimationCurve::InsertIndex(float time, int skip, const char* what) const {
    if (!std::isfinite(time)) {
        Log::ErrorF("AnimationCurve.{0}: key time {1} is not finite; key ignored", what, time);
        return -1;
    }
    int index = 0;
    for (int i = 0; i < length(); ++i) {
        if (i == skip) continue;
        // Equal times would make a zero-length segment with no defined slope.
        if (keys_[i].time == time) {
            Log::WarningF("AnimationCurve.{0}: a key at time {1} already exists; key ignored", what, time);
            return -1;
        }
        if (keys_[i].time < time) ++index;
    }
    return index;
}

int AnimationCurve::AddKey(const Keyframe& key) {
    int index = InsertIndex(key.time, -1, "AddKey");
    if (index >= 0) keys_.insert(keys_.begin() + index, key);
    return index;
}

void AnimationCurve::SetKeys(const std::vector<Keyframe>& keys) {
    // Sorted once rather than inserted one by one, so a long list stays cheap; the stable
    // sort keeps the first of equal times, as AddKey in turn would.
    std::vector<Keyframe> sorted;
    sorted.reserve(keys.size());
    for (const Keyframe& key : keys) {
        // Has to happen before the sort: a NaN time would break the ordering that std::stable_sort
        // requires of its comparison.
        if (std::isfinite(key.time))
            sorted.push_back(key);
        else
            Log::ErrorF("AnimationCurve.SetKeys: key time {0} is not finite; key ignored", key.time);
    }
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
    // Cleared only once sorted holds its own copies, because the caller may pass this curve's own
    // keys().
    keys_.clear();
    for (const Keyframe& key : sorted) {
        // Equal times are neighbours after the sort, so looking at the last kept key is enough: 1,
        // 0, 1 sorts to 0, 1, 1 and the second 1 is dropped.
        if (!keys_.empty() && keys_.back().time == key.time) {
            Log::WarningF("AnimationCurve.SetKeys: a key at time {0} already exists; key ignored", key.time);
            continue;
        }
        keys_.push_back(key);
    }
}

int AnimationCurve::AddKey(float time, float value) { return AddKey(Keyframe{time, value, 0.0f, 0.0f}); }

void AnimationCurve::RemoveKey(int index) {
    if (index < 0 || index >= length()) {
        Log::ErrorF("AnimationCurve.RemoveKey: index {0} out of range (0..{1})", index, length() - 1);
        return;
    }
    keys_.erase(keys_.begin() + index);
}

int AnimationCurve::MoveKey(int index, const Keyframe& key) {
    if (index < 0 || index >= length()) {
        Log::ErrorF("AnimationCurve.MoveKey: index {0} out of range (0..{1})", index, length() - 1);
        return -1;
    }
    // Runs before the erase so that a refused time leaves the curve as it was. The target already
    // discounts the moved key and needs no shift after the erase.
    int target = InsertIndex(key.time, index, "MoveKey");
    if (target < 0) return -1;
    keys_.erase(keys_.begin() + index);
    keys_.insert(keys_.begin() + target, key);
    return target;
}

float AnimationCurve::Evaluate(float time) const {
    if (keys_.empty()) return 0.0f;
    // With a single key span is 0; Repeat and PingPong then return 0, and the time falls on that
    // key.
    const float start = keys_.front().time, span = keys_.back().time - start;
    // The last key itself is not wrapped: a looped curve still ends on its end value.
    CurveWrapMode wrap =
        time < start ? preWrapMode_ : (time > keys_.back().time ? postWrapMode_ : CurveWrapMode::Clamp);
    // With keys at 1 and 3, time 3.5 is 2.5 past the start: Loop folds it to 1.5, PingPong to 2.5.
    if (wrap == CurveWrapMode::Loop) time = start + Repeat(time - start, span);
    if (wrap == CurveWrapMode::PingPong) time = start + PingPong(time - start, span);
    // Written so a NaN time lands on the first key.
    if (!(time > keys_.front().time)) return keys_.front().value;
    if (time >= keys_.back().time) return keys_.back().value;

    // Here time lies strictly between the first and last key, so there are at least two keys and
    // the scan stops at the last one at the latest.
    size_t i = 1;
    while (keys_[i].time < time) ++i;
    const Keyframe& k0 = keys_[i - 1];
    const Keyframe& k1 = keys_[i];
    float dt = k1.time - k0.time;
    float s = (time - k0.time) / dt;
    float s2 = s * s, s3 = s2 * s;
    // Tangents are slopes per unit time; the Hermite basis works per segment.
    float m0 = k0.outTangent * dt;
    float m1 = k1.inTangent * dt;
    // The value weights are 1 and 0 at s = 0, and 0 and 1 at s = 1, so the curve passes through
    // its keys. From 0 to 10 with flat tangents, s = 0.25 gives 1.5625.
    return (2 * s3 - 3 * s2 + 1) * k0.value + (s3 - 2 * s2 + s) * m0 + (-2 * s3 + 3 * s2) * k1.value + (s3 - s2) * m1;
}

AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    // A tangent equal to the slope at both ends reduces the cubic to a straight line. Equal times
    // would divide by zero; slope is then 0 and the second AddKey is refused, leaving one key with
    // valueStart.
    float slope = timeEnd != timeStart ? (valueEnd - valueStart) / (timeEnd - timeStart) : 0.0f;
    AnimationCurve curve;
    curve.AddKey(Keyframe{timeStart, valueStart, slope, slope});
    curve.AddKey(Keyframe{timeEnd, valueEnd, slope, slope});
    return curve;
}

AnimationCurve AnimationCurve::EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    AnimationCurve curve;
    curve.AddKey(timeStart, valueStart);
    curve.AddKey(timeEnd, valueEnd);
    return curve;
}

AnimationCurve AnimationCurve::Constant(float timeStart, float timeEnd, float value) {
    AnimationCurve curve;
    curve.AddKey(timeStart, value);
    curve.AddKey(timeEnd, value);
    return curve;
}

}  // namespace kelm::engine
