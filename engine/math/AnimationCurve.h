#pragma once
// Keyframed float curve evaluated piecewise as cubic Hermite segments.
#include <optional>
#include <string_view>
#include <vector>

namespace kelm::engine {

struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;   // slope arriving at the key, value per unit time
    float outTangent = 0.0f;  // slope leaving the key
};

// What a curve gives before its first key and after its last one.
enum class CurveWrapMode {
    Clamp,     // the end key's value
    Loop,      // the keyed range again from its start
    PingPong,  // the keyed range forward, then backward
};

// "clamp", "loop", "pingPong"; nullopt for any other name.
std::optional<CurveWrapMode> ParseCurveWrapMode(std::string_view name);
const char* CurveWrapModeName(CurveWrapMode mode);

class AnimationCurve {
public:
    // Index of the new key, or -1 (logged) for a non-finite time or one that
    // another key already has.
    int AddKey(const Keyframe& key);
    int AddKey(float time, float value);
    // Logged and ignored for an index out of range.
    void RemoveKey(int index);
    // Replaces the key at index and re-sorts; returns its new index, or -1
    // (logged, curve unchanged) for a bad index or a time already taken.
    int MoveKey(int index, const Keyframe& key);

    const std::vector<Keyframe>& keys() const { return keys_; }
    // Replaces every key, as AddKey of each in turn would: the keys it would refuse are
    // logged and left out.
    void SetKeys(const std::vector<Keyframe>& keys);
    int length() const { return static_cast<int>(keys_.size()); }

    CurveWrapMode preWrapMode() const { return preWrapMode_; }
    CurveWrapMode postWrapMode() const { return postWrapMode_; }
    void SetPreWrapMode(CurveWrapMode mode) { preWrapMode_ = mode; }
    void SetPostWrapMode(CurveWrapMode mode) { postWrapMode_ = mode; }

    // 0 with no keys; outside the keyed range as the wrap modes say.
    float Evaluate(float time) const;

    static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
    // Flat tangents at both ends: starts and stops smoothly.
    static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);
    static AnimationCurve Constant(float timeStart, float timeEnd, float value);

private:
    // Where a key at this time goes, leaving out the key at skip; -1 (logged)
    // if the time is not finite or another key has it.
    int InsertIndex(float time, int skip, const char* what) const;

    std::vector<Keyframe> keys_;  // strictly increasing time
    CurveWrapMode preWrapMode_ = CurveWrapMode::Clamp;
    CurveWrapMode postWrapMode_ = CurveWrapMode::Clamp;
};

}  // namespace kelm::engine
