#include "audio/AudioMgr.h"

namespace kelm::audio {

engine::Ref<AudioMgr> AudioMgr::Instance;

void AudioMgr::Awake() { Instance = engine::Ref<AudioMgr>(this); }

void AudioMgr::Init() { initialized_ = true; }

void AudioMgr::Release() { initialized_ = false; }

}  // namespace kelm::audio
