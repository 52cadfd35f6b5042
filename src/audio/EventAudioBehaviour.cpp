/*
 * Plays one middleware event at a time through an instance that is created for each start and
 * released on stop. InitData stores a play's settings and either starts it at once or leaves it
 * waiting for LateUpdateTime to count down the delay. The same step polls the instance for its
 * end, lets Stop clean up and report, and restarts a looping play.
 */
#include "audio/EventAudioBehaviour.h"

#include "engine/core/GameObject.h"

namespace kelm::audio {

using engine::PlaybackState;

int32_t EventAudioBehaviour::uuid = 0;

void EventAudioBehaviour::Awake() { transformCache = engine::Ref<engine::Transform>(transform()); }

void EventAudioBehaviour::OnDestroy() { Stop(); }

void EventAudioBehaviour::InitData(const std::string& assetsPath, bool loopMusic, float delayTime) {
    Uuid = NextPlayId(uuid);
    audioId = assetsPath;
    delayFinish = false;
    dataTime = 0.0f;
    isLoop = loopMusic;
    delay = delayTime;
    finishPending_ = true;
    // Zero or a negative delay starts within this call; otherwise this flag keeps IsFree false
    // until the delay has passed.
    waiting_ = delayTime > 0.0f;
    if (!waiting_) Play();
}

void EventAudioBehaviour::Play() {
    waiting_ = false;
    // The old instance is let go first, because the handle is overwritten below.
    if (instanceCache.isValid()) {
        instanceCache.stop();
        instanceCache.release();
    }
    instanceCache = engine::EventSystem::CreateInstance(audioId);
    if (instanceCache.isValid()) {
        isActive = true;
        instanceCache.start();
        instanceCache.setVolume(musicVolume);
    }
}

void EventAudioBehaviour::Stop() {
    isActive = false;
    waiting_ = false;
    if (instanceCache.isValid()) {
        instanceCache.stop();
        instanceCache.release();
    }
    // The action comes last, after the old instance is released, so a play it starts on this
    // player is not undone here.
    if (finishPending_) {
        finishPending_ = false;
        RunAction(playFinishCallBack, "EventAudioBehaviour");
    }
}

bool EventAudioBehaviour::IsFree() const {
    if (waiting_) return false;
    return !instanceCache.isValid() || instanceCache.playbackState() == PlaybackState::Stopped;
}

void EventAudioBehaviour::LateUpdateTime(float elapseSeconds) {
    if (delay > 0.0f && !delayFinish && !pauseAudio) {
        const float t = dataTime + elapseSeconds;
        // With a delay of 0.5, a step of 0.03 from 0.48 gives 0.51 and starts the event. A step
        // longer than the whole delay also starts it, as counting begins at 0.
        if (dataTime < delay && delay <= t) {
            Play();
            delayFinish = true;
        }
        dataTime = t;
    }
    if (follow)
        if (engine::Transform* target = followTrans.Get()) transform()->set_position(target->position());
    // IsFree is also true for an idle player, so isActive is what marks an event that was started
    // and has now ended.
    if (isActive && IsFree()) {
        const int32_t id = Uuid;
        Stop();
        // A finish action may have started a new play on this player: that one stands.
        if (isLoop && Uuid == id && !destroying()) {
            // Stop cleared the flag, so it is set again for the next pass. Calling Play directly
            // keeps the play id and does not repeat the delay.
            finishPending_ = true;
            Play();
        }
    }
}

void EventAudioBehaviour::SetVolume(float volume) {
    // Kept even without a valid instance, since Play applies it to the next one.
    musicVolume = volume;
    if (instanceCache.isValid()) instanceCache.setVolume(volume);
}

void EventAudioBehaviour::SetPaused(bool pause) {
    pauseAudio = pause;
    if (instanceCache.isValid()) instanceCache.setPaused(pause);
}

void EventAudioBehaviour::PlayMusic(const std::string& assetsPath, bool loopMusic, float delayTime) {
    InitData(assetsPath, loopMusic, delayTime);
}

void EventAudioBehaviour::PlayMusic3D(engine::Transform* target, const std::string& assetsPath, bool loopMusic,
                                      float delayTime) {
    follow = true;
    followTrans = engine::Ref<engine::Transform>(target);
    InitData(assetsPath, loopMusic, delayTime);
}

void EventAudioBehaviour::PlayMusic3D(const engine::Vector3& position, const std::string& assetsPath, bool loopMusic,
                                      float delayTime) {
    transform()->set_position(position);
    follow = false;
    InitData(assetsPath, loopMusic, delayTime);
}

}  // namespace kelm::audio
