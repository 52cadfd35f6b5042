/*
 * Ties one object's skeletal animation to the scene-wide manager. Waking stores the object's id
 * and registers two handlers on the animation state; each handler passes the id and a name to
 * whichever manager is current at that moment. Destruction takes the handlers off again.
 */
#include "world/SkeletonAnimListener.h"

#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "world/SkeletonAnimManager.h"

namespace kelm::world {

using engine::Ref;

void SkeletonAnimListener::HandleSkeletonEvent(const engine::SkeletonTrackEntry& entry,
                                               const engine::SkeletonEvent& e) {
    (void)entry;
    if (SkeletonAnimManager* manager = SkeletonAnimManager::Instance()) manager->DelegateSkeletonEvents(uuid_, e.name);
}

void SkeletonAnimListener::HandleSkeletonAnimComplete(const engine::SkeletonTrackEntry& entry) {
    if (SkeletonAnimManager* manager = SkeletonAnimManager::Instance())
        manager->DelegateSkeletonCompleteEvent(uuid_, entry.animationName());
}

void SkeletonAnimListener::Awake() {
    // Read before the search, so uuid() is set even when no animation is found.
    uuid_ = gameObject()->GetInstanceID();
    engine::SkeletonAnimation* skeleton = gameObject()->GetComponentInChildren<engine::SkeletonAnimation>();
    if (!skeleton) {
        engine::Log::WarningF("SkeletonAnimListener on {0}: no SkeletonAnimation in its tree; nothing to forward",
                              name());
        return;
    }
    skeleton_ = Ref<engine::SkeletonAnimation>(skeleton);
    // The handlers hold a Ref instead of the bare pointer, so a call that comes after this
    // listener is gone finds null and does nothing.
    Ref<SkeletonAnimListener> self(this);
    auto& state = skeleton->AnimationState();
    onEvent_ = state.AddEventHandler([self](const engine::SkeletonTrackEntry& entry, const engine::SkeletonEvent& e) {
        if (SkeletonAnimListener* l = self.Get()) l->HandleSkeletonEvent(entry, e);
    });
    onComplete_ = state.AddCompleteHandler([self](const engine::SkeletonTrackEntry& entry) {
        if (SkeletonAnimListener* l = self.Get()) l->HandleSkeletonAnimComplete(entry);
    });
}

void SkeletonAnimListener::OnDestroy() {
    // The animation may have been destroyed first; its handlers then need no removal.
    if (engine::SkeletonAnimation* skeleton = skeleton_.Get()) {
        skeleton->AnimationState().RemoveHandler(onEvent_);
        skeleton->AnimationState().RemoveHandler(onComplete_);
    }
    onEvent_ = onComplete_ = 0;
    skeleton_.Reset();
}

}  // namespace kelm::world
