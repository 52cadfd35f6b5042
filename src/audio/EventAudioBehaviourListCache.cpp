#include "audio/EventAudioBehaviourListCache.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace kelm::audio {

engine::Ref<engine::Transform> EventAudioBehaviourListCache::AudioRoot;
std::vector<engine::Ref<EventAudioBehaviour>> EventAudioBehaviourListCache::AudioCache;

EventAudioBehaviour* EventAudioBehaviourListCache::Get() {
    // Players whose objects went another way (a scene load) leave the pool.
    std::erase_if(AudioCache, [](const engine::Ref<EventAudioBehaviour>& r) { return !r.IsAlive(); });
    for (auto it = AudioCache.rbegin(); it != AudioCache.rend(); ++it) {
        EventAudioBehaviour* b = it->Get();
        if (b && !b->reservedForMusic && b->IsFree()) return b;
    }
    engine::GameObject* go = engine::GameObject::Create("EventAudioBehaviour");
    auto* b = go->AddComponent<EventAudioBehaviour>();
    if (engine::Transform* root = AudioRoot.Get()) go->transform()->SetParent(root, false);
    b->pooled = true;
    AudioCache.emplace_back(b);
    return b;
}

void EventAudioBehaviourListCache::LateUpdate(float elapseSeconds) {
    const auto snapshot = AudioCache;
    for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it)
        if (EventAudioBehaviour* b = it->Get(); b && b->pooled) b->LateUpdateTime(elapseSeconds);
}

void EventAudioBehaviourListCache::Release() {
    std::vector<engine::Ref<EventAudioBehaviour>> players;
    players.swap(AudioCache);
    for (auto it = players.rbegin(); it != players.rend(); ++it) {
        EventAudioBehaviour* b = it->Get();
        if (!b) continue;
        b->pooled = false;
        b->reservedForMusic = false;
        b->playFinishCallBack = AudioAction();
        b->Stop();
        if (engine::World::CurrentOrNull()) engine::Destroy(b->gameObject());
    }
}

}  // namespace kelm::audio
