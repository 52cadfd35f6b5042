#pragma once
// Plays skeletal-animation data on its object. The state (animations, current animation,
// materials in use) is built from skeletonDataAsset by Initialize; material overrides swap
// an atlas material for another and survive re-initialisation. The animation state plays
// the data's animations on the frames and keeps its handlers across re-initialisation.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Material.h"
#include "engine/assets/SkeletonAnimationState.h"
#include "engine/assets/SkeletonData.h"
#include "engine/core/Component.h"
#include "engine/object/Ref.h"

namespace kelm::engine {

class SkeletonAnimation : public Behaviour {
    KELM_COMPONENT(SkeletonAnimation, Behaviour)
public:
    Ref<SkeletonData> skeletonDataAsset;

    // Builds the state from skeletonDataAsset. Without overwrite an initialised component is
    // left as it is; with it the previous state is cleared first. Without data the state is
    // cleared and the component is not initialised (with a warning).
    void Initialize(bool overwrite);
    void ClearState();
    bool initialized() const { return initialized_; }

    // Of the data it was initialised from, sorted.
    const std::vector<std::string>& animationNames() const { return animationNames_; }
    // Empty when none plays. Setting a name the data does not have is refused with a warning;
    // a name it has plays on track 0 (looping with `loop`), an empty one clears track 0.
    const std::string& AnimationName() const { return animationName_; }
    bool set_AnimationName(const std::string& name);
    bool loop = false;
    // Multiplies the frame time the state advances by.
    float timeScale = 1.0f;

    SkeletonAnimationState& AnimationState() { return state_; }
    const SkeletonAnimationState& AnimationState() const { return state_; }

    // The atlases' primary materials with the overrides applied; null where there is none.
    std::vector<Material*> sharedMaterials() const;

    // Replaces `source` by `replacement`, which the component then owns and destroys when it
    // is replaced or removed, or with the component. Returns the replacement.
    Material* SetMaterialOverride(Material* source, std::unique_ptr<Material> replacement);
    // The same with a replacement the caller keeps; null removes the override.
    void SetMaterialOverride(Material* source, Material* replacement);
    // Destroys the replacement when the component owned it.
    void RemoveMaterialOverride(Material* source);
    // Null without an override, or when the replacement is gone.
    Material* GetMaterialOverride(const Material* source) const;
    // Source material instance id -> replacement.
    const std::map<InstanceId, Ref<Material>>& CustomMaterialOverride() const { return overrides_; }

    void Awake() override;
    // Advances the animation state by the frame time.
    void Update() override;
    void OnDestroy() override;

private:
    bool initialized_ = false;
    std::vector<std::string> animationNames_;
    std::string animationName_;
    std::vector<Ref<Material>> atlasMaterials_;
    std::map<InstanceId, Ref<Material>> overrides_;
    std::map<InstanceId, std::unique_ptr<Material>> owned_;  // by source id
    SkeletonAnimationState state_;
};

}  // namespace kelm::engine
