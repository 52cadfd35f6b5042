#pragma once
// A player of middleware events: one per scene object under the audio root, handed out by
// EventAudioBehaviourListCache. Each play start takes a new play id from a class-wide
// counter; the per-frame step starts delayed plays, follows a target and handles the end
// of an event (its finish action, and a looping play's restart).
//
// A player is free when it waits on no delay and its instance is invalid or stopped. The
// finish action runs once per play (a looping play: once per end of the event), whether
// the event ends by itself or is stopped.
#include <cstdint>
#include <string>

#include "audio/AudioAction.h"
#include "engine/audio/events/EventSystem.h"
#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/object/Ref.h"

namespace kelm::audio {

class EventAudioBehaviour : public engine::Behaviour {
    KELM_COMPONENT(EventAudioBehaviour, engine::Behaviour)
public:
    // The class-wide counter of play starts; never reset, also not by a restart.
    static int32_t uuid;

    int32_t Uuid = 0;
    engine::EventInstance instanceCache;
    engine::Ref<engine::Transform> transformCache;
    std::string audioId;
    bool isLoop = false;
    float delay = 0.0f;
    bool pauseAudio = false;
    bool follow = false;
    engine::Ref<engine::Transform> followTrans;
    float dataTime = 0.0f;
    bool isActive = false;
    AudioAction playFinishCallBack;
    float musicVolume = 1.0f;
    bool delayFinish = false;

    void InitData(const std::string& assetsPath, bool loopMusic, float delayTime);
    void Play();
    void Stop();
    void LateUpdateTime(float elapseSeconds);

    bool IsFree() const;
    const std::string& AudioId() const { return audioId; }
    void SetVolume(float volume);
    void SetPaused(bool pause);
    void PlayFinishCallBack(AudioAction callback) { playFinishCallBack = std::move(callback); }
    void PlayMusic(const std::string& assetsPath, bool loopMusic, float delayTime);
    void PlayMusic3D(engine::Transform* target, const std::string& assetsPath, bool loopMusic, float delayTime);
    void PlayMusic3D(const engine::Vector3& position, const std::string& assetsPath, bool loopMusic, float delayTime);

    // Taken as some back end's music player: never handed out for a sound, nor as another
    // back end's music.
    bool reservedForMusic = false;
    // Still in the pool; the pool's release takes it out before its object goes.
    bool pooled = false;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    // The latest play has not reported its end yet.
    bool finishPending_ = false;
    // Waiting for its delay to start the latest play.
    bool waiting_ = false;
};

}  // namespace kelm::audio
