#include "engine/render/Animation.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

#include "engine/assets/FieldSetters.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"

namespace kelm::engine {

namespace {
// A looping clip wraps at most this often in one frame, so a tiny clip cannot stall a frame.
constexpr int kMaxLoopsPerFrame = 64;

// A key of an object value, read with the same checks as a field; nullopt when absent.
std::optional<SerializedValue> Key(const SerializedValue& v, const char* key) {
    auto it = v.json().find(key);
    if (it == v.json().end()) return std::nullopt;
    return SerializedValue(*it, nullptr, v.where() + "." + key);
}

// {"name": ..., "length": seconds, "events": [{"time", "functionName", "stringParameter"}]};
// any bad part refuses the whole clip.
std::optional<AnimationClip> ReadClip(const SerializedValue& v) {
    if (!v.json().is_object()) {
        v.Warn("expected a clip {\"name\", \"length\", \"events\"}");
        return std::nullopt;
    }
    AnimationClip clip;
    auto length = Key(v, "length");
    if (!length) {
        v.Warn("the clip has no length");
        return std::nullopt;
    }
    auto seconds = length->AsFloat();
    if (!seconds) return std::nullopt;
    clip.length = *seconds;
    if (auto name = Key(v, "name")) {
        auto text = name->AsString();
        if (!text) return std::nullopt;
        clip.name = *text;
    }
    auto events = Key(v, "events");
    if (!events) return clip;
    auto items = events->AsArray();
    if (!items) return std::nullopt;
    for (const auto& item : *items) {
        AnimationEvent e;
        auto time = item.json().is_object() ? Key(item, "time") : std::nullopt;
        auto function = item.json().is_object() ? Key(item, "functionName") : std::nullopt;
        if (!time || !function) {
            item.Warn("an event needs \"time\" and \"functionName\"");
            return std::nullopt;
        }
        auto t = time->AsFloat();
        auto f = function->AsString();
        if (!t || !f) return std::nullopt;
        e.time = *t;
        e.functionName = *f;
        if (auto param = Key(item, "stringParameter")) {
            auto p = param->AsString();
            if (!p) return std::nullopt;
            e.stringParameter = *p;
        }
        clip.events.push_back(std::move(e));
    }
    return clip;
}

}  // namespace

void Animation::Start() {
    if (playAutomatically_ && contentClip_) Play(*contentClip_);
}

bool Animation::SetSerializedField(std::string_view name, const SerializedValue& value) {
    static const FieldSetters<Animation> kFields{
        {"clip",
         [](Animation& a, const SerializedValue& v) {
             if (auto clip = ReadClip(v)) a.contentClip_ = std::move(clip);
         }},
        {"loop", Setter(&Animation::set_loop)},
        {"playAutomatically", Setter(&Animation::set_playAutomatically)},
    };
    return kFields.Apply(*this, name, value) || Behaviour::SetSerializedField(name, value);
}

bool Animation::Play(const AnimationClip& clip) {
    if (!(clip.length > 0.0f) || !std::isfinite(clip.length)) {
        Log::WarningF("Animation on '{0}': clip '{1}' has invalid length {2}; not played", name(), clip.name,
                      clip.length);
        return false;
    }
    clip_ = clip;
    for (const auto& e : clip_.events)
        if (!(e.time >= 0.0f && e.time <= clip_.length))
            Log::WarningF("Animation on '{0}': event {1} at {2} lies outside clip '{3}' and never fires", name(),
                          e.functionName, e.time, clip_.name);
    std::stable_sort(clip_.events.begin(), clip_.events.end(),
                     [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    time_ = 0.0f;
    playing_ = true;
    fresh_ = true;
    ++playId_;
    return true;
}

void Animation::Stop() {
    playing_ = false;
    time_ = 0.0f;
    ++playId_;
}

bool Animation::FireEvent(const AnimationEvent& event) {
    GameObject* go = gameObject();
    if (!go) return false;
    if (event.functionName.empty()) {
        Log::WarningF("Animation on '{0}': event at {1} has no function name", name(), event.time);
        return false;
    }
    return go->SendMessage(event.functionName, event.stringParameter);
}

bool Animation::FireRange(float from, float to, bool inclusiveFrom) {
    const unsigned id = playId_;
    // Copy: a handler may call Play and replace the clip.
    const std::vector<AnimationEvent> events = clip_.events;
    for (const auto& e : events) {
        const bool after = inclusiveFrom ? e.time >= from : e.time > from;
        if (!after || e.time > to) continue;
        FireEvent(e);
        if (playId_ != id || !IsAlive()) return false;
    }
    return true;
}

void Animation::Update() {
    const World* w = World::CurrentOrNull();
    if (!w) return;
    Advance(w->time().deltaTime());
}

void Animation::Advance(float dt) {
    if (!playing_) return;
    if (!(dt >= 0.0f) || !std::isfinite(dt)) {
        Log::WarningF("Animation on '{0}': step {1} is invalid; ignored", name(), dt);
        return;
    }
    float from = time_;
    bool inclusive = fresh_;
    fresh_ = false;
    float to = time_ + dt;
    for (int loops = 0; to >= clip_.length; ++loops) {
        if (!FireRange(from, clip_.length, inclusive)) return;
        if (!loop_) {
            time_ = clip_.length;
            playing_ = false;
            return;
        }
        if (loops >= kMaxLoopsPerFrame) {
            to = std::fmod(to, clip_.length);
            Log::WarningF("Animation on '{0}': clip '{1}' wrapped more than {2} times in a frame; skipping ahead",
                          name(), clip_.name, kMaxLoopsPerFrame);
            break;
        }
        to -= clip_.length;
        from = 0.0f;
        // Next loop: events at 0 fire again (an event at the end belongs to the loop before).
        inclusive = true;
    }
    if (!FireRange(from, to, inclusive)) return;
    time_ = to;
}

}  // namespace kelm::engine
