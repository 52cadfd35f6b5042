/*
 * Plays one clip at a time on the object's audio source and works out its end with a timer instead
 * of asking the source. The play methods store their settings through InitData, which starts a
 * routine that loads the clip, starts the source and sets the timer's limit. LateUpdateTime then
 * advances the timer and calls PlayFinish once the limit is passed. Whether the player is busy,
 * still loading or owes a finish report is kept in separate flags, and the order in which they
 * change matters when a finish action starts another play.
 */
#include "audio/DefaultAudioBehaviour.h"

#include <memory>

#include "engine/assets/AudioClip.h"
#include "engine/assets/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"

namespace kelm::audio {

int32_t DefaultAudioBehaviour::uuid = 0;

void DefaultAudioBehaviour::Awake() {
    engine::AudioSource* source = GetComponent<engine::AudioSource>();
    // Reuses a source already on the object and adds one only if there is none.
    if (!source) source = gameObject()->AddComponent<engine::AudioSource>();
    audioSource = engine::Ref<engine::AudioSource>(source);
    transformCache = engine::Ref<engine::Transform>(transform());
}

void DefaultAudioBehaviour::OnDestroy() { Stop(); }

void DefaultAudioBehaviour::CancelLoad() {
    if (load_.valid()) StopRoutine(load_);
    // loading() reads this handle's validity, so a handle left behind would hold the end timer
    // still.
    load_ = {};
}

void DefaultAudioBehaviour::InitData(const std::string& assetsPath, bool loopMusic, float delayTime) {
    // PlayFinish compares this id to tell whether its action started another play.
    uuid_ = NextPlayId(uuid);
    audioId = assetsPath;
    isLoop = loopMusic;
    delay = delayTime;
    // Marked busy before the clip has loaded, so the pool cannot hand this player out in the
    // meantime.
    isActive = true;
    finishPending_ = true;
    Play();
}

void DefaultAudioBehaviour::Play() {
    if (destroying()) return;
    // A newer play supersedes a load still in flight.
    CancelLoad();
    load_ = StartRoutine(PlaySequence());
}

engine::Routine DefaultAudioBehaviour::PlaySequence() {
    auto request = engine::Resources::LoadAsync(engine::AssetKind::Clip, audioId);
    co_await std::static_pointer_cast<engine::AsyncOperation>(request);
    // From here loading() is false, so the timer may run.
    load_ = {};
    auto* clip = dynamic_cast<engine::AudioClip*>(request->asset());
    engine::AudioSource* source = audioSource.Get();
    if (!clip || !source) {
        engine::Log::WarningF("DefaultAudioBehaviour: no clip at {0}; the player stays free", audioId);
        isActive = false;
        // A failed load drops the pending report, so the finish action does not run for this play.
        finishPending_ = false;
        co_return;
    }
    source->set_clip(clip);
    source->set_loop(isLoop);
    source->PlayDelayed(delay);
    isActive = true;
    delayDataTime = 0.0f;
    // The timer also counts the delay: a 3 s clip with a 0.5 s delay ends at 3.5.
    playFinishTime = clip->length() + delay;
}

void DefaultAudioBehaviour::Stop() {
    delayDataTime = 0.0f;
    CancelLoad();
    if (finishPending_) {
        // Cleared before the action runs, so a Stop called from inside it does not report the same
        // play twice.
        finishPending_ = false;
        RunAction(playFinishCallBack, "DefaultAudioBehaviour");
    }
    isActive = false;
    if (engine::AudioSource* source = audioSource.Get()) source->Stop();
}

void DefaultAudioBehaviour::PlayFinish() {
    delayDataTime = 0.0f;
    const int32_t id = uuid_;
    if (finishPending_) {
        finishPending_ = isLoop;  // a loop reports every pass
        RunAction(playFinishCallBack, "DefaultAudioBehaviour");
    }
    // A one-shot that has ended frees its player, unless the action started a new play.
    if (!isLoop && uuid_ == id && !loading()) isActive = false;
}

void DefaultAudioBehaviour::LateUpdateTime(float elapseSeconds) {
    if (follow)
        if (engine::Transform* target = followTrans.Get()) transform()->set_position(target->position());
    // While paused or loading the timer stands still, but following the target above goes on.
    if (pauseAudio || !isActive || loading()) return;
    delayDataTime += elapseSeconds;
    // The limit must be exceeded: with a limit of 3.5 and steps of 0.5, a sum of 3.5 does not
    // report yet, and 4.0 does.
    if (delayDataTime > playFinishTime) PlayFinish();
}

void DefaultAudioBehaviour::SetVolume(float volume) {
    if (engine::AudioSource* source = audioSource.Get()) source->set_volume(volume);
}

void DefaultAudioBehaviour::SetPaused(bool pause) {
    pauseAudio = pause;
    engine::AudioSource* source = audioSource.Get();
    if (!source) return;
    if (pause)
        source->Pause();
    else
        source->UnPause();  // only a paused clip goes on; an ended one stays ended
}

void DefaultAudioBehaviour::PlayMusic(const std::string& assetsPath, bool loopMusic, float delayTime) {
    InitData(assetsPath, loopMusic, delayTime);
}

void DefaultAudioBehaviour::PlayMusic3D(engine::Transform* target, const std::string& assetsPath, bool loopMusic,
                                        float delayTime) {
    follow = true;
    followTrans = engine::Ref<engine::Transform>(target);
    InitData(assetsPath, loopMusic, delayTime);
}

void DefaultAudioBehaviour::PlayMusic3D(const engine::Vector3& position, const std::string& assetsPath, bool loopMusic,
                                        float delayTime) {
    transform()->set_position(position);
    // Otherwise the next step would move the player from this position to an earlier target.
    follow = false;
    InitData(assetsPath, loopMusic, delayTime);
}

}  // namespace kelm::audio
