#pragma once
// Forwards the events and completed animations of the skeletal animation in its object's
// tree to SkeletonAnimManager, tagged with its own object's id.
#include "engine/assets/SkeletonAnimation.h"
#include "engine/assets/SkeletonAnimationState.h"
#include "engine/core/Component.h"
#include "engine/object/Ref.h"

namespace kelm::world {

class SkeletonAnimListener : public engine::Behaviour {
    KELM_COMPONENT(SkeletonAnimListener, engine::Behaviour)
public:
    // The instance id of its own object, read as it wakes.
    int uuid() const { return uuid_; }
    // The skeletal animation it listens to; null when its tree had none as it woke.
    engine::SkeletonAnimation* skeletonAnimation() const { return skeleton_.Get(); }

    // Without a manager nothing happens.
    void HandleSkeletonEvent(const engine::SkeletonTrackEntry& entry, const engine::SkeletonEvent& e);
    void HandleSkeletonAnimComplete(const engine::SkeletonTrackEntry& entry);

    // Finds the skeletal animation (its own object first, then the children) and registers
    // both handlers with its animation state.
    void Awake() override;
    // Unregisters them.
    void OnDestroy() override;

private:
    int uuid_ = 0;
    engine::Ref<engine::SkeletonAnimation> skeleton_;
    engine::SkeletonAnimationState::HandlerId onEvent_ = 0;
    engine::SkeletonAnimationState::HandlerId onComplete_ = 0;
};

}  // namespace kelm::world
