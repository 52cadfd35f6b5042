/*
 * Keeps one current manager and hands each reported event or completion to the matching callback,
 * if set. Waking makes a manager current and destruction gives that place up.
 */
#include "world/SkeletonAnimManager.h"

#include "engine/object/Ref.h"

namespace kelm::world {

namespace {
// A function-local static is built on first use, so Instance() works however early it is called.
engine::Ref<SkeletonAnimManager>& Current() {
    static engine::Ref<SkeletonAnimManager> current;
    return current;
}
}  // namespace

SkeletonAnimManager* SkeletonAnimManager::Instance() { return Current().Get(); }

void SkeletonAnimManager::DelegateSkeletonEvents(int uuid, const std::string& eventName) {
    if (onDelegateSkeletonEvents) onDelegateSkeletonEvents(uuid, eventName);
}

void SkeletonAnimManager::DelegateSkeletonCompleteEvent(int uuid, const std::string& animName) {
    if (onDelegateSkeletonCompleteEvents) onDelegateSkeletonCompleteEvents(uuid, animName);
}

// The latest to wake wins, with no warning about the one it replaces.
void SkeletonAnimManager::Awake() { Current() = engine::Ref<SkeletonAnimManager>(this); }

void SkeletonAnimManager::OnDestroy() {
    onDelegateSkeletonEvents = {};
    onDelegateSkeletonCompleteEvents = {};
    // A manager that has since replaced this one keeps routing.
    if (Current().Get() == this) Current().Reset();
}

}  // namespace kelm::world
