#pragma once
// A player of plain clips: one per scene object under the audio root, with an engine audio
// source of its own, handed out by DefaultAudioBehaviourListCache. A play loads its clip
// from the app's built-in resources asynchronously (so it sounds a frame or more later),
// then plays it after the play's delay; a timer set to the clip's length plus the delay
// reports each end through the finish action.
//
// A player is busy from the moment it is handed out until it is stopped or its one-shot
// clip has ended; a looping clip keeps it busy, reporting every pass.
#include <cstdint>
#include <string>

#include "audio/AudioAction.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/object/Ref.h"

namespace kelm::audio {

class DefaultAudioBehaviour : public engine::Behaviour {
    KELM_COMPONENT(DefaultAudioBehaviour, engine::Behaviour)
public:
    // The class-wide counter of play starts; never reset, also not by a restart.
    static int32_t uuid;

    int32_t Uuid() const { return uuid_; }
    engine::Ref<engine::AudioSource> audioSource;
    engine::Ref<engine::Transform> transformCache;
    std::string audioId;
    bool isLoop = false;
    float delay = 0.0f;
    bool pauseAudio = false;
    bool follow = false;
    engine::Ref<engine::Transform> followTrans;
    bool isActive = false;
    AudioAction playFinishCallBack;
    float playFinishTime = 0.0f;
    float delayDataTime = 0.0f;

    void InitData(const std::string& assetsPath, bool loopMusic, float delayTime);
    // Starts the play sequence again, with the same id.
    void Play();
    void Stop();
    void LateUpdateTime(float elapseSeconds);
    // Resets the timer and reports an end.
    void PlayFinish();

    const std::string& AudioId() const { return audioId; }
    bool IsFree() const { return !isActive; }
    void SetVolume(float volume);
    // Pauses, or resumes a paused clip.
    void SetPaused(bool pause);
    void PlayFinishCallBack(AudioAction callback) { playFinishCallBack = std::move(callback); }
    void PlayMusic(const std::string& assetsPath, bool loopMusic, float delayTime);
    void PlayMusic3D(engine::Transform* target, const std::string& assetsPath, bool loopMusic, float delayTime);
    void PlayMusic3D(const engine::Vector3& position, const std::string& assetsPath, bool loopMusic, float delayTime);

    // Taken as some back end's music player: never handed out for a sound.
    bool reservedForMusic = false;
    // Still in the pool; the pool's release takes it out before its object goes.
    bool pooled = false;
    // Loading the clip of the latest play.
    bool loading() const { return load_.valid(); }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    engine::Routine PlaySequence();
    void CancelLoad();

    int32_t uuid_ = 0;
    engine::RoutineHandle load_;
    bool finishPending_ = false;
};

}  // namespace kelm::audio
