#pragma once
// Skeletal-animation data: the skeleton as exported (kept as raw JSON), the atlases its
// attachments are drawn from, each with its primary material, and a scale.
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/Material.h"
#include "engine/content/AssetBundle.h"
#include "engine/object/Ref.h"

namespace kelm::engine {

// A timed event of an animation, as the skeleton declares it.
struct SkeletonEventData {
    std::string name;
    float time = 0.0f;  // seconds from the animation's start
    int intValue = 0;
    float floatValue = 0.0f;
    std::string stringValue;
};

// One animation: how long it runs and its events in time order.
struct SkeletonAnimationClip {
    std::string name;
    float duration = 0.0f;  // seconds
    std::vector<SkeletonEventData> events;
};

class SkeletonData : public Asset {
public:
    class Atlas {
    public:
        Atlas(std::string name, Material* material) : name_(std::move(name)), material_(material) {}
        const std::string& name() const { return name_; }
        // Null when the material did not resolve or is gone.
        Material* material() const { return material_.Get(); }

    private:
        std::string name_;
        Ref<Material> material_;
    };

    SkeletonData(std::string name, nlohmann::json skeleton, std::vector<Atlas> atlases, float scale);

    const nlohmann::json& skeletonJson() const { return skeleton_; }
    const std::vector<Atlas>& atlases() const { return atlases_; }
    float scale() const { return scale_; }
    // Keys of the skeleton's "animations" object, sorted; empty when it has none.
    std::vector<std::string> animationNames() const;
    // Every animation, sorted by name. An animation's "duration" is its given "duration"
    // (seconds), else the latest "time" of any key inside it; its "events" are
    // [{"name": n, "time": t, "int": i, "float": f, "string": s}, ...], all but "name"
    // optional. A malformed event is left out with a warning.
    std::vector<SkeletonAnimationClip> animationClips() const;

    // Bundle entry "skeleton/<name>":
    //   {"skeleton": {...}, "atlases": [{"name": "hero", "material": {"$asset": [bundle, "material", name]}}],
    //    "scale": 1}
    // "skeleton" must be an object; "atlases" defaults to none and "scale" to 1 (positive).
    // A material that does not resolve is left null with a warning.
    static std::unique_ptr<Asset> FromBundleEntry(AssetBundle& bundle, std::string_view assetName, const Bytes& bytes,
                                                  std::string* error);

private:
    nlohmann::json skeleton_;
    std::vector<Atlas> atlases_;
    float scale_;
};

}  // namespace kelm::engine
