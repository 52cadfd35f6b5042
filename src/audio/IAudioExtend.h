#pragma once
// The audio back-end interface: volumes and mutes, start-up and release, plays of music
// and sounds by play id (also at a transform that the player follows, or at a position),
// and the per-frame step that the owner calls. EventAudioExtend plays middleware events,
// DefaultAudioExtend plain clips.
//
// PauseSound and StopSound say whether a listed sound player carried the id; every other
// pause and stop returns true.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Math.h"

namespace kelm::engine {
class TextAsset;
class Transform;
}  // namespace kelm::engine

namespace kelm::audio {

class IAudioExtend {
public:
    virtual ~IAudioExtend() = default;

    virtual float MusicVolume() const = 0;
    virtual void set_MusicVolume(float value) = 0;
    virtual float SoundVolume() const = 0;
    virtual void set_SoundVolume(float value) = 0;
    virtual bool MusicMute() const = 0;
    virtual void set_MusicMute(bool value) = 0;
    virtual bool SoundMute() const = 0;
    virtual void set_SoundMute(bool value) = 0;

    // Sets the player root, the duck amount and the listener; the event back end also loads
    // the banks (null entries are skipped with a warning), the clip back end ignores them.
    virtual void Init(engine::Transform* audioRoot, const std::vector<engine::TextAsset*>& banks,
                      float reduceVolume) = 0;
    virtual void Release() = 0;

    virtual int32_t PlayMusic(const std::string& path, bool isLoop, float delay) = 0;
    virtual int32_t PlayMusic3D(engine::Transform* target, const std::string& path, bool isLoop, float delay) = 0;
    virtual int32_t PlayMusic3D(const engine::Vector3& position, const std::string& path, bool isLoop, float delay) = 0;
    virtual bool PauseMusic(int32_t musicId, bool pause) = 0;
    virtual bool PauseAllMusic(bool pause) = 0;
    virtual bool StopMusic(int32_t musicId) = 0;
    virtual bool StopAllMusic() = 0;

    virtual int32_t PlaySound(const std::string& path, bool isReduceMusic, bool mutex) = 0;
    virtual int32_t PlaySound3D(engine::Transform* target, const std::string& path, bool isReduceMusic, bool mutex) = 0;
    virtual int32_t PlaySound3D(const engine::Vector3& position, const std::string& path, bool isReduceMusic,
                                bool mutex) = 0;
    virtual bool PauseSound(int32_t soundId, bool pause) = 0;
    virtual bool PauseAllSound(bool pause) = 0;
    virtual bool StopSound(int32_t soundId) = 0;
    virtual bool StopAllSound() = 0;

    virtual bool PauseAllAudio(bool pause) = 0;
    virtual bool StopAllAudio() = 0;
    // Stops everything and forgets the players; they stay pooled.
    virtual void CleanAudios() = 0;
    // The per-frame step; only elapseSeconds is used.
    virtual void LateUpdate(float elapseSeconds, float realElapseSeconds) = 0;
};

}  // namespace kelm::audio
