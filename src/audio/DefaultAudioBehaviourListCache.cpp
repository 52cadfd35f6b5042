/*
 * Keeps the clip players in one static list and hands out those that are free. Get reuses a player
 * or creates one under the audio root, LateUpdate steps the pooled players, and Release empties
 * the list, then stops the players and destroys their objects.
 */
#include "audio/DefaultAudioBehaviourListCache.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace kelm::audio {

engine::Ref<engine::Transform> DefaultAudioBehaviourListCache::AudioRoot;
std::vector<engine::Ref<DefaultAudioBehaviour>> DefaultAudioBehaviourListCache::AudioCache;

DefaultAudioBehaviour* DefaultAudioBehaviourListCache::Get() {
    // Players whose objects went another way (a scene load) leave the pool.
    std::erase_if(AudioCache, [](const engine::Ref<DefaultAudioBehaviour>& r) { return !r.IsAlive(); });
    for (auto it = AudioCache.rbegin(); it != AudioCache.rend(); ++it) {
        DefaultAudioBehaviour* b = it->Get();
        if (b && !b->reservedForMusic && b->IsFree()) {
            b->isActive = true;  // busy from now on, so a second play in this frame takes another
            return b;
        }
    }
    engine::GameObject* go = engine::GameObject::Create("DefaultAudioBehaviour");
    auto* b = go->AddComponent<DefaultAudioBehaviour>();
    if (engine::Transform* root = AudioRoot.Get()) go->transform()->SetParent(root, false);
    b->pooled = true;
    b->isActive = true;
    AudioCache.emplace_back(b);
    return b;
}

void DefaultAudioBehaviourListCache::LateUpdate(float elapseSeconds) {
    // A finish action run by a step may call Get, which can grow or shrink the list, so the loop
    // walks a copy. The pooled check skips players that a Release during the loop has taken out.
    const auto snapshot = AudioCache;
    for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it)
        if (DefaultAudioBehaviour* b = it->Get(); b && b->pooled) b->LateUpdateTime(elapseSeconds);
}

void DefaultAudioBehaviourListCache::Release() {
    std::vector<engine::Ref<DefaultAudioBehaviour>> players;
    // The shared list is empty before any player is stopped, so Get cannot return one that is
    // being released.
    players.swap(AudioCache);
    for (auto it = players.rbegin(); it != players.rend(); ++it) {
        DefaultAudioBehaviour* b = it->Get();
        if (!b) continue;
        b->pooled = false;
        b->reservedForMusic = false;
        // Stop would run a pending finish action, so the action is removed first and releasing
        // reports nothing.
        b->playFinishCallBack = AudioAction();
        b->Stop();
        // Without a current world the players are only stopped, and their objects are not
        // destroyed here.
        if (engine::World::CurrentOrNull()) engine::Destroy(b->gameObject());
    }
}

}  // namespace kelm::audio
