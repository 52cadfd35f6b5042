#include "audio/EventAudioTestView.h"

#include "audio/AudioEvents.h"
#include "audio/DefaultAudioExtend.h"
#include "audio/EventAudioExtend.h"
#include "engine/assets/FieldSetters.h"
#include "engine/assets/Resources.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/math/Random.h"

namespace kelm::audio {

using engine::SerializedValue;

const std::vector<std::string>& EventAudioTestView::BankPaths() {
    static const std::vector<std::string> paths{"VUXOBanks/Master.strings", "VUXOBanks/Master", "VUXOBanks/Sound",
                                                "VUXOBanks/Music"};
    return paths;
}

void EventAudioTestView::Awake() {
    audioRoot = engine::Ref<engine::Transform>(engine::GameObject::Create("AudioRoot")->transform());
    audioModule = AudioHelper::Instance();
}

void EventAudioTestView::Start() {
    if (auto* s = musicVolume.Get()) s->AddListener([this](float v) { OnMusicVolumeChange(v); });
    if (auto* s = soundVolume.Get()) s->AddListener([this](float v) { OnSoundVolumeChange(v); });
    if (auto* s = musicVolume.Get()) audioModule->set_MusicVolume(s->value());
    if (auto* s = soundVolume.Get()) audioModule->set_SoundVolume(s->value());
    if (auto* c = controllerView.Get()) c->SetActive(false);
}

void EventAudioTestView::Update() {
    const engine::Time& time = engine::World::Current().time();
    audioModule->OnLateUpdate(time.deltaTime(), static_cast<float>(time.realtimeSinceStartup()));
}

void EventAudioTestView::OnBtnStart() {
    if (toggleDefault && toggleDefault->isOn()) {
        audioModule->SetIAudioExtend(std::make_shared<DefaultAudioExtend>());
        audioModule->Init(audioRoot.Get(), {}, 0.4f);
    }
    if (toggleEventAudio && toggleEventAudio->isOn()) {
        audioModule->SetIAudioExtend(std::make_shared<EventAudioExtend>());
        std::vector<engine::TextAsset*> banks;
        // A built-in resource path names the file without its last extension, and the
        // strings bank has a dot of its own: each path is given with its ".bytes".
        for (const auto& path : BankPaths())
            banks.push_back(engine::Resources::Load<engine::TextAsset>(engine::AssetKind::Text, path + ".bytes"));
        audioModule->Init(audioRoot.Get(), banks, 0.4f);
    }
    if (auto* m = menusView.Get()) m->SetActive(false);
    if (auto* c = controllerView.Get()) c->SetActive(true);
}

void EventAudioTestView::OnMusicVolumeChange(float volume) { audioModule->set_MusicVolume(volume); }

void EventAudioTestView::OnSoundVolumeChange(float volume) { audioModule->set_SoundVolume(volume); }

std::string EventAudioTestView::PathFor(std::string path) const {
    if (!toggleDefault || !toggleDefault->isOn()) return path;
    static const std::string from = "event:", to = "Audio";
    for (size_t at = path.find(from); at != std::string::npos; at = path.find(from, at + to.size()))
        path.replace(at, from.size(), to);
    return path;
}

std::string EventAudioTestView::RandomMusic() const {
    if (eventList.empty()) return AudioEvents::SOuterInner;
    const int at = engine::Random::Shared().Range(0, static_cast<int>(std::min<size_t>(eventList.size(), 2)));
    return eventList[static_cast<size_t>(at)];
}

engine::Vector3 EventAudioTestView::RandomPosition() {
    return engine::Vector3(1.0f) * engine::Random::Shared().Range(0.0f, 100.0f);
}

void EventAudioTestView::BtnPlayMusic() {
    const std::string path = PathFor(RandomMusic());
    engine::Log::Error(path);
    musicId = audioModule->PlayMusic(path, true, 0.0f);
}

void EventAudioTestView::BtnPlayMusic3D() {
    const std::string path = PathFor(RandomMusic());
    musicId = audioModule->PlayMusic3D(RandomPosition(), path, true, 0.0f);
}

void EventAudioTestView::BtnPauseMusic() {
    musicFlag = !musicFlag;
    audioModule->PauseMusic(musicId, musicFlag);
}

void EventAudioTestView::BtnMuteMusic() { audioModule->set_MusicMute(!audioModule->MusicMute()); }

void EventAudioTestView::BtnPlaySound() {
    soundId = audioModule->PlaySound(PathFor(AudioEvents::UUiClickCommon), false, false);
}

void EventAudioTestView::BtnPlaySound3D() {
    soundId = audioModule->PlaySound3D(RandomPosition(), PathFor(AudioEvents::UUiClickCommon), true, true);
}

void EventAudioTestView::BtnPauseSound() {
    soundFlag = !soundFlag;
    audioModule->PauseSound(soundId, soundFlag);
}

void EventAudioTestView::BtnMuteSound() { audioModule->set_SoundMute(!audioModule->SoundMute()); }

bool EventAudioTestView::ReceiveMessage(std::string_view method, const std::string& argument) {
    using Handler = void (EventAudioTestView::*)();
    static const std::pair<std::string_view, Handler> kButtons[] = {
        {"OnBtnStart", &EventAudioTestView::OnBtnStart},         {"BtnPlayMusic", &EventAudioTestView::BtnPlayMusic},
        {"BtnPlayMusic3D", &EventAudioTestView::BtnPlayMusic3D}, {"BtnPauseMusic", &EventAudioTestView::BtnPauseMusic},
        {"BtnMuteMusic", &EventAudioTestView::BtnMuteMusic},     {"BtnPlaySound", &EventAudioTestView::BtnPlaySound},
        {"BtnPlaySound3D", &EventAudioTestView::BtnPlaySound3D}, {"BtnPauseSound", &EventAudioTestView::BtnPauseSound},
        {"BtnMuteSound", &EventAudioTestView::BtnMuteSound},
    };
    for (const auto& [name, handler] : kButtons)
        if (method == name) {
            (this->*handler)();
            return true;
        }
    if (method == "OnMusicVolumeChange" || method == "OnSoundVolumeChange") {
        float volume = 0.0f;
        try {
            volume = std::stof(argument);
        } catch (const std::exception&) {
            engine::Log::WarningF("EventAudioTestView.{0}: \"{1}\" is not a volume", std::string(method), argument);
            return true;
        }
        method == "OnMusicVolumeChange" ? OnMusicVolumeChange(volume) : OnSoundVolumeChange(volume);
        return true;
    }
    return false;
}

bool EventAudioTestView::SetSerializedField(std::string_view name, const SerializedValue& value) {
    const auto object = [](engine::Ref<engine::GameObject> EventAudioTestView::*field) {
        return [field](EventAudioTestView& v, const SerializedValue& s) {
            if (auto o = s.AsObject()) v.*field = engine::Ref<engine::GameObject>(*o);
        };
    };
    const auto slider = [](engine::Ref<engine::ui::Slider> EventAudioTestView::*field) {
        return [field](EventAudioTestView& v, const SerializedValue& s) {
            if (auto c = s.AsComponent<engine::ui::Slider>()) v.*field = engine::Ref<engine::ui::Slider>(*c);
        };
    };
    const auto toggle = [](engine::Ref<engine::ui::Toggle> EventAudioTestView::*field) {
        return [field](EventAudioTestView& v, const SerializedValue& s) {
            if (auto c = s.AsComponent<engine::ui::Toggle>()) v.*field = engine::Ref<engine::ui::Toggle>(*c);
        };
    };
    static const engine::FieldSetters<EventAudioTestView> kFields{
        {"menusView", object(&EventAudioTestView::menusView)},
        {"controllerView", object(&EventAudioTestView::controllerView)},
        {"musicVolume", slider(&EventAudioTestView::musicVolume)},
        {"soundVolume", slider(&EventAudioTestView::soundVolume)},
        {"toggleEventAudio", toggle(&EventAudioTestView::toggleEventAudio)},
        {"toggleDefault", toggle(&EventAudioTestView::toggleDefault)},
    };
    return kFields.Apply(*this, name, value) || Behaviour::SetSerializedField(name, value);
}

}  // namespace kelm::audio
