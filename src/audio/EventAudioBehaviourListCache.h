#pragma once
// The pool of event players, shared by every EventAudioExtend: each player on a scene
// object of its own under AudioRoot, handed out again once free.
#include <vector>

#include "audio/EventAudioBehaviour.h"
#include "engine/core/Transform.h"
#include "engine/object/Ref.h"

namespace kelm::audio {

class EventAudioBehaviourListCache {
public:
    static engine::Ref<engine::Transform> AudioRoot;
    // Every player made and not yet released, newest last.
    static std::vector<engine::Ref<EventAudioBehaviour>> AudioCache;

    // The newest free player that no back end keeps as its music player, or a new one.
    static EventAudioBehaviour* Get();
    // The per-frame step of every pooled player, newest first. The walk goes over the
    // players pooled as it starts; a player released meanwhile is passed over.
    static void LateUpdate(float elapseSeconds);
    // Takes every player out, newest first, with its finish action cleared, stops it and
    // destroys its object at the end of the frame.
    static void Release();
};

}  // namespace kelm::audio
