/*
 * Turns a JSON bundle entry into a skeleton asset, and reads animation names and clips out of the
 * kept JSON on request. FromBundleEntry checks the wrapper around the skeleton but not the
 * animations inside it, so a badly shaped animation still loads and shows up only when
 * animationClips walks it. Clips are built afresh on each call and nothing is cached, so a caller
 * that needs them often should keep the result.
 */
#include "engine/assets/SkeletonData.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/AssetFactories.h"
#include "engine/assets/AssetResolver.h"
#include "engine/log/Log.h"

namespace kelm::engine {

namespace {
// The comma expression runs RegisterAssetKinds during static initialisation and yields true only
// to have a value to store. The sprite and atlas sources make the same call, so it has to tolerate
// being repeated.
[[maybe_unused]] const bool kKindsRegistered = (RegisterAssetKinds(), true);
}

SkeletonData::SkeletonData(std::string name, nlohmann::json skeleton, std::vector<Atlas> atlases, float scale)
    : Asset(std::move(name), AssetKind::Skeleton),
      skeleton_(std::move(skeleton)),
      atlases_(std::move(atlases)),
      scale_(scale) {}

std::vector<std::string> SkeletonData::animationNames() const {
    std::vector<std::string> names;
    auto it = skeleton_.find("animations");
    if (it != skeleton_.end() && it->is_object())
        for (const auto& [key, value] : it->items()) names.push_back(key);
    // Keeps the promised order independent of how the JSON object iterates.
    std::sort(names.begin(), names.end());
    return names;
}

namespace {

// The latest "time" of any key below v: the end of the animation's last timeline.
void LatestTime(const nlohmann::json& v, float& latest) {
    // latest is only ever raised, so the caller's starting value is the floor: from 0, times of
    // 0.5 and 1.25 at any depth give 1.25, while negative or non-numeric times change nothing.
    if (v.is_object()) {
        if (auto t = v.find("time"); t != v.end() && t->is_number()) {
            const float time = t->get<float>();
            if (std::isfinite(time) && time > latest) latest = time;
        }
        for (const auto& item : v) LatestTime(item, latest);
    } else if (v.is_array()) {
        for (const auto& item : v) LatestTime(item, latest);
    }
}

}  // namespace

std::vector<SkeletonAnimationClip> SkeletonData::animationClips() const {
    std::vector<SkeletonAnimationClip> clips;
    auto all = skeleton_.find("animations");
    if (all == skeleton_.end() || !all->is_object()) return clips;
    for (const auto& [animName, body] : all->items()) {
        SkeletonAnimationClip clip;
        clip.name = animName;
        // A usable given duration wins even when it is 0 or shorter than the keys; a negative or
        // non-numeric one falls back to the key search.
        if (auto d = body.is_object() ? body.find("duration") : body.end();
            d != body.end() && d->is_number() && std::isfinite(d->get<double>()) && d->get<double>() >= 0) {
            clip.duration = d->get<float>();
        } else {
            // Event times count here too, because the events list lies below the body.
            LatestTime(body, clip.duration);
        }
        auto events = body.is_object() ? body.find("events") : body.end();
        if (events != body.end() && events->is_array()) {
            for (const auto& e : *events) {
                // Returns a pointer into skeleton_, or null for a missing key and a wrong type
                // alike.
                auto text = [&](const char* key) -> const nlohmann::json* {
                    auto it = e.find(key);
                    return it != e.end() && it->is_string() ? &*it : nullptr;
                };
                auto number = [&](const char* key, double fallback) {
                    auto it = e.find(key);
                    return it != e.end() && it->is_number() && std::isfinite(it->get<double>()) ? it->get<double>()
                                                                                                : fallback;
                };
                // The object test comes first so that the lookups below run on objects only.
                if (!e.is_object() || !text("name")) {
                    Log::WarningF("skeleton {0}: animation {1} has an event without a name; it is left out", name(),
                                  animName);
                    continue;
                }
                SkeletonEventData data;
                data.name = text("name")->get<std::string>();
                data.time = static_cast<float>(number("time", 0.0));
                // Clamped while still a double, because converting a value outside int's range is
                // undefined: 3e9 becomes 2147483647. A fraction is cut off, so 2.9 gives 2.
                data.intValue = static_cast<int>(std::clamp(number("int", 0.0), -2147483648.0, 2147483647.0));
                data.floatValue = static_cast<float>(number("float", 0.0));
                if (const auto* s = text("string")) data.stringValue = s->get<std::string>();
                clip.events.push_back(std::move(data));
            }
            // Stable, so events that share a time keep the order in which they were written.
            std::stable_sort(clip.events.begin(), clip.events.end(),
                             [](const SkeletonEventData& a, const SkeletonEventData& b) { return a.time < b.time; });
        }
        clips.push_back(std::move(clip));
    }
    std::sort(clips.begin(), clips.end(),
              [](const SkeletonAnimationClip& a, const SkeletonAnimationClip& b) { return a.name < b.name; });
    return clips;
}

std::unique_ptr<Asset> SkeletonData::FromBundleEntry(AssetBundle& bundle, std::string_view assetName,
                                                     const Bytes& bytes, std::string* error) {
    // The last argument turns exceptions off; broken input comes back as a discarded value
    // instead.
    auto json = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        *error = "not a JSON object";
        return nullptr;
    }
    auto skeleton = json.find("skeleton");
    if (skeleton == json.end() || !skeleton->is_object()) {
        *error = "\"skeleton\" must be an object";
        return nullptr;
    }
    float scale = 1.0f;
    if (auto s = json.find("scale"); s != json.end()) {
        // Writing the test as !(x > 0) refuses zero, negatives and NaN together.
        if (!s->is_number() || !(s->get<double>() > 0) || !std::isfinite(s->get<double>())) {
            *error = "\"scale\" must be a positive number";
            return nullptr;
        }
        scale = s->get<float>();
    }
    std::vector<Atlas> atlases;
    // A missing list means no atlases, but a present one of another type, null included, is an
    // error.
    if (auto list = json.find("atlases"); list != json.end()) {
        if (!list->is_array()) {
            *error = "\"atlases\" must be a list";
            return nullptr;
        }
        for (const auto& item : *list) {
            auto n = item.is_object() ? item.find("name") : item.end();
            if (!item.is_object() || n == item.end() || !n->is_string()) {
                *error = "every atlas needs a string \"name\"";
                return nullptr;
            }
            auto m = item.find("material");
            if (m == item.end() || !IsAssetReference(*m)) {
                *error = "atlas " + n->get<std::string>() + " needs \"material\": {\"$asset\": [bundle, kind, name]}";
                return nullptr;
            }
            // A reference of the wrong shape fails the load above, while a well-formed one that
            // finds nothing only warns. The cast also gives null for an asset that is not a
            // Material.
            auto* material = dynamic_cast<Material*>(ResolveAssetReference(*m, AssetKind::Material));
            if (!material) Log::WarningF("skeleton {0}: atlas {1} has no material", assetName, n->get<std::string>());
            atlases.emplace_back(n->get<std::string>(), material);
        }
    }
    (void)bundle;
    // The skeleton object is copied, since the parsed entry ends with this call.
    return std::make_unique<SkeletonData>(std::string(assetName), *skeleton, std::move(atlases), scale);
}

}  // namespace kelm::engine
