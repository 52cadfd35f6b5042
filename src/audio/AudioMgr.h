#pragma once
// The game's audio service on the boot object.
#include "engine/core/Component.h"
#include "engine/object/Ref.h"

namespace kelm::audio {

class AudioMgr : public engine::Behaviour {
    KELM_COMPONENT(AudioMgr, engine::Behaviour)

public:
    // The service created last; null once its object is gone.
    static engine::Ref<AudioMgr> Instance;

    // Once the UI scale is set, before the game's Lua starts.
    void Init();
    // Restart: releases the players.
    void Release();

    bool initialized() const { return initialized_; }

protected:
    void Awake() override;

private:
    bool initialized_ = false;
};

}  // namespace kelm::audio
