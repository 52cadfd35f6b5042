/*
 * Binds the audio classes to Lua, so that scripts can drive the back ends, the AudioMgr service
 * and the clip manager. Three file-local helpers describe the classes through chained LuaClass
 * calls, and RegisterAudioExports runs them on the given environment. The strings are the names
 * scripts use: renaming a C++ member needs a change only to the pointer or lambda beside the
 * string, while changing the string breaks scripts that use it. A member pointer serves where a
 * call passes straight through; a lambda picks an overload, adapts an argument, reads a field or
 * creates an object.
 */
#include "audio/AudioExports.h"

#include <optional>
#include <string>
#include <vector>

#include "audio/AudioManager.h"
#include "audio/AudioMgr.h"
#include "audio/EventAudioBehaviour.h"
#include "audio/EventAudioExtend.h"
#include "audio/IAudioExtend.h"
#include "engine/content/AssetBundle.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/lua/LuaClass.h"
#include "engine/lua/LuaEnv.h"

namespace kelm::audio {

using engine::Transform;
using engine::Vector3;
using engine::lua::LuaClass;
using Banks = std::optional<std::vector<engine::TextAsset*>>;

namespace {

// Registers the back-end interface ahead of the event back end that names it as its base, with the
// event player's class between them. None of the three is given a constructor here, so scripts
// work on objects that C++ hands them.
void RegisterBackEnd(engine::lua::LuaEnv& env) {
    // PlayMusic3D and PlaySound3D are each bound twice under one Lua name, for a Transform and for
    // a fixed position. The lambda's second parameter selects the C++ overload, which a bare
    // member pointer would leave ambiguous. The play calls return an id, which is what the pause
    // and stop calls for a single music or sound take.
    LuaClass<IAudioExtend>(env, "IAudioExtend")
        .Property("MusicVolume", &IAudioExtend::MusicVolume, &IAudioExtend::set_MusicVolume)
        .Property("SoundVolume", &IAudioExtend::SoundVolume, &IAudioExtend::set_SoundVolume)
        .Property("MusicMute", &IAudioExtend::MusicMute, &IAudioExtend::set_MusicMute)
        .Property("SoundMute", &IAudioExtend::SoundMute, &IAudioExtend::set_SoundMute)
        .Method("Init",
                [](IAudioExtend& a, Transform* root, Banks banks, float reduceVolume) {
                    // Init takes a plain vector, so an absent bank list is turned into an empty
                    // one.
                    a.Init(root, banks.value_or(std::vector<engine::TextAsset*>{}), reduceVolume);
                })
        .Method("Release", &IAudioExtend::Release)
        .Method("PlayMusic", &IAudioExtend::PlayMusic)
        .Method("PlayMusic3D", [](IAudioExtend& a, Transform* target, const std::string& path, bool isLoop,
                                  float delay) { return a.PlayMusic3D(target, path, isLoop, delay); })
        .Method("PlayMusic3D", [](IAudioExtend& a, const Vector3& position, const std::string& path, bool isLoop,
                                  float delay) { return a.PlayMusic3D(position, path, isLoop, delay); })
        .Method("PauseMusic", &IAudioExtend::PauseMusic)
        .Method("PauseAllMusic", &IAudioExtend::PauseAllMusic)
        .Method("StopMusic", &IAudioExtend::StopMusic)
        .Method("StopAllMusic", &IAudioExtend::StopAllMusic)
        .Method("PlaySound", [](IAudioExtend& a, const std::string& path, bool isReduceMusic,
                                bool mutex) { return a.PlaySound(path, isReduceMusic, mutex); })
        .Method("PlaySound3D", [](IAudioExtend& a, Transform* target, const std::string& path, bool isReduceMusic,
                                  bool mutex) { return a.PlaySound3D(target, path, isReduceMusic, mutex); })
        .Method("PlaySound3D", [](IAudioExtend& a, const Vector3& position, const std::string& path, bool isReduceMusic,
                                  bool mutex) { return a.PlaySound3D(position, path, isReduceMusic, mutex); })
        .Method("PauseSound", &IAudioExtend::PauseSound)
        .Method("PauseAllSound", &IAudioExtend::PauseAllSound)
        .Method("StopSound", &IAudioExtend::StopSound)
        .Method("StopAllSound", &IAudioExtend::StopAllSound)
        .Method("PauseAllAudio", &IAudioExtend::PauseAllAudio)
        .Method("StopAllAudio", &IAudioExtend::StopAllAudio)
        .Method("CleanAudios", &IAudioExtend::CleanAudios)
        .Method("LateUpdate", &IAudioExtend::LateUpdate);

    // These entries are getters without setters: a script can identify a player and ask whether it
    // is free, but not change it through them. The pool hands a free player out again, so a
    // reference kept by a script can later stand for another sound.
    LuaClass<EventAudioBehaviour, engine::Behaviour>(env, "EventAudioBehaviour")
        .Property("Uuid", [](const EventAudioBehaviour& b) { return b.Uuid; })
        .Property("AudioId", [](const EventAudioBehaviour& b) { return b.audioId; })
        .Property("IsFree", [](const EventAudioBehaviour& b) { return b.IsFree(); });

    // Adds what the interface's binding lacks, such as banks and parameters. SetParameter is bound
    // for a text label and for a number. PlaySound is bound with and without a finish action, so
    // both forms are offered on this class; the action is moved into the call because the lambda
    // has no further use for its own copy.
    LuaClass<EventAudioExtend, IAudioExtend>(env, "EventAudioExtend")
        .Property("MusicEvent", [](EventAudioExtend& a) { return a.MusicEvent(); })
        .Property("reduceMusic", [](const EventAudioExtend& a) { return a.reduceMusic; })
        .Method("LoadBank", &EventAudioExtend::LoadBank)
        .Method("UnloadBank", &EventAudioExtend::UnloadBank)
        .Method("SetParameter", [](EventAudioExtend& a, const std::string& name,
                                   const std::string& label) { a.SetParameter(name, label); })
        .Method("SetParameter",
                [](EventAudioExtend& a, const std::string& name, float value) { a.SetParameter(name, value); })
        .Method("PlaySound", [](EventAudioExtend& a, const std::string& path, bool isReduceMusic,
                                bool mutex) { return a.PlaySound(path, isReduceMusic, mutex); })
        .Method("PlaySound", [](EventAudioExtend& a, const std::string& path, bool isReduceMusic, bool mutex,
                                AudioAction cb) { return a.PlaySound(path, isReduceMusic, mutex, std::move(cb)); })
        .Method("StopCurPlaySound", &EventAudioExtend::StopCurPlaySound)
        .Method("GetOrCreateFreeEventAudioBehaviour", &EventAudioExtend::GetOrCreateFreeEventAudioBehaviour)
        .Method("OnReduceMusic", &EventAudioExtend::OnReduceMusic);
}

// Exports the service. Its volumes are set through methods, where the back end and the clip
// manager offer them as properties, so scripts cannot treat the three alike.
void RegisterAudioMgr(engine::lua::LuaEnv& env) {
    // Instance reads the stored Ref as it is, so a script must expect nil when there is no live
    // service; assigning it replaces the Ref and does nothing to the previous service's object.
    // The audiosFullPathAndFileNameMap getter returns by value, so a script works on a copy of the
    // member.
    LuaClass<AudioMgr, engine::Behaviour>(env, "AudioMgr")
        // A new service on an object of its own.
        .Constructor([] { return engine::GameObject::Create("AudioMgr")->AddComponent<AudioMgr>(); })
        .StaticProperty(
            "Instance", [] { return AudioMgr::Instance.Get(); },
            [](AudioMgr* m) { AudioMgr::Instance = engine::Ref<AudioMgr>(m); })
        .Static("GetInstance", &AudioMgr::GetInstance)
        .Property("AudioExtend", [](AudioMgr& m) { return m.AudioExtend(); })
        .Property("audiosFullPathAndFileNameMap", [](const AudioMgr& m) { return m.audiosFullPathAndFileNameMap; })
        .Method("Init", &AudioMgr::Init)
        .Method("CleanAudios", &AudioMgr::CleanAudios)
        .Method("SetGameVolume", &AudioMgr::SetGameVolume)
        .Method("SetMusicVolume", &AudioMgr::SetMusicVolume)
        .Method("SetSoundVolume", &AudioMgr::SetSoundVolume)
        .Method("PlayMusic", &AudioMgr::PlayMusic)
        .Method("StopMusic", &AudioMgr::StopMusic)
        .Method("PlaySound", [](AudioMgr& m, const std::string& path) { return m.PlaySound(path); })
        .Method("PlaySound",
                [](AudioMgr& m, const std::string& path, AudioAction cb) { return m.PlaySound(path, std::move(cb)); })
        .Method("StopSound", &AudioMgr::StopSound)
        .Method("PauseAllSound", &AudioMgr::PauseAllSound)
        .Method("ResumeAllSound", &AudioMgr::ResumeAllSound)
        .Method("SetParameter", &AudioMgr::SetParameter)
        .Method("SetParameterByValue", &AudioMgr::SetParameterByValue)
        .Method("PauseMusic", &AudioMgr::PauseMusic)
        .Method("ResumeMusic", &AudioMgr::ResumeMusic)
        .Method("PauseAllMusic", &AudioMgr::PauseAllMusic)
        .Method("ResumeAllMusic", &AudioMgr::ResumeAllMusic)
        .Method("PauseAndDelayPlayMusic", &AudioMgr::PauseAndDelayPlayMusic)
        .Method("AudioSuspend", &AudioMgr::AudioSuspend)
        .Method("AudioResume", &AudioMgr::AudioResume)
        .Method("LoadBank", &AudioMgr::LoadBank)
        .Method("UnloadBank", &AudioMgr::UnloadBank)
        .Method("StopAllSound", &AudioMgr::StopAllSound)
        .Method("Release", &AudioMgr::Release);
}

// Exports the clip manager. Lua names are case-sensitive: getInstance here and GetInstance on
// AudioMgr are different spellings. The delay of PlayMusic is a whole number passed down to
// AudioSource::Play, while the back end's PlayMusic takes a float.
void RegisterAudioManager(engine::lua::LuaEnv& env) {
    // PlayMusic and PlayClip each have a short and a full form. The two forms of PlayClip also
    // differ on failure: the one with a name alone logs a standard exception and returns, while
    // the full one lets it out to the binding.
    LuaClass<AudioManager, engine::Behaviour>(env, "AudioManager")
        // A new clip manager on an object of its own; it takes over the statics.
        .Constructor([] { return engine::GameObject::Create("AudioManager")->AddComponent<AudioManager>(); })
        .Static("getInstance", &AudioManager::getInstance)
        .Method("CleanAudios", &AudioManager::CleanAudios)
        .Property("MusicVolume", &AudioManager::MusicVolume, &AudioManager::set_MusicVolume)
        .Property("SoundVolume", &AudioManager::SoundVolume, &AudioManager::set_SoundVolume)
        .Property("MusicMute", &AudioManager::MusicMute, &AudioManager::set_MusicMute)
        .Property("ClipMute", &AudioManager::ClipMute, &AudioManager::set_ClipMute)
        .Method("PlayMusic", [](AudioManager& m, const std::string& clipName) { m.PlayMusic(clipName); })
        .Method("PlayMusic", [](AudioManager& m, const std::string& clipName, bool isloop,
                                uint64_t delay) { m.PlayMusic(clipName, isloop, delay); })
        .Method("PlayClip", [](AudioManager& m, const std::string& clipName) { m.PlayClip(clipName); })
        .Method("PlayClip", [](AudioManager& m, const std::string& clipName, int32_t order,
                               bool mutex) { m.PlayClip(clipName, order, mutex); })
        .Method("StopClip", &AudioManager::StopClip);
}

}  // namespace

// The helpers have internal linkage, so this is the one way to reach them from outside; a new
// helper has no effect until it is called here.
void RegisterAudioExports(engine::lua::LuaEnv& env) {
    RegisterBackEnd(env);
    RegisterAudioMgr(env);
    RegisterAudioManager(env);
}

}  // namespace kelm::audio
