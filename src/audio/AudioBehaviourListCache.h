#pragma once
// A pool of audio players shared by every back end of one kind: each player on a scene
// object of its own under AudioRoot, handed out again once free. The clip and event pools
// are instances of it.
#include <algorithm>
#include <vector>

#include "audio/AudioAction.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/object/Ref.h"

namespace kelm::audio {

// kBusyOnHandout: a player reads as busy from the moment it is handed out (clip players are
// free until they start, so a second play in the same frame would take the same one).
template <class Player, bool kBusyOnHandout>
class AudioBehaviourListCache {
public:
    static inline engine::Ref<engine::Transform> AudioRoot;
    // Every player made and not yet released, newest last.
    static inline std::vector<engine::Ref<Player>> AudioCache;

    // The newest free player that no back end keeps as its music player, or a new one.
    static Player* Get() {
        // Players whose objects went another way (a scene load) leave the pool.
        std::erase_if(AudioCache, [](const engine::Ref<Player>& r) { return !r.IsAlive(); });
        for (auto it = AudioCache.rbegin(); it != AudioCache.rend(); ++it) {
            Player* b = it->Get();
            if (b && !b->reservedForMusic && b->IsFree()) return HandOut(b);
        }
        engine::GameObject* go = engine::GameObject::Create(Player::StaticType().name);
        auto* b = go->template AddComponent<Player>();
        if (engine::Transform* root = AudioRoot.Get()) go->transform()->SetParent(root, false);
        b->pooled = true;
        AudioCache.emplace_back(b);
        return HandOut(b);
    }

    // The per-frame step of every pooled player, newest first. The walk goes over the
    // players pooled as it starts; a player released meanwhile is passed over.
    static void LateUpdate(float elapseSeconds) {
        const auto snapshot = AudioCache;
        for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it)
            if (Player* b = it->Get(); b && b->pooled) b->LateUpdateTime(elapseSeconds);
    }

    // Takes every player out, newest first, with its finish action cleared, stops it and
    // destroys its object at the end of the frame.
    static void Release() {
        std::vector<engine::Ref<Player>> players;
        players.swap(AudioCache);
        for (auto it = players.rbegin(); it != players.rend(); ++it) {
            Player* b = it->Get();
            if (!b) continue;
            b->pooled = false;
            b->reservedForMusic = false;
            b->playFinishCallBack = AudioAction();
            b->Stop();
            if (engine::World::CurrentOrNull()) engine::Destroy(b->gameObject());
        }
    }

private:
    static Player* HandOut(Player* b) {
        if constexpr (kBusyOnHandout) b->isActive = true;
        return b;
    }
};

}  // namespace kelm::audio
