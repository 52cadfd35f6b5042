#pragma once
// The in-game audio test view: a start menu whose toggles pick the clip back end or the
// event back end, and a control panel whose buttons and sliders play, pause and mute music
// and sounds through the facade. Its controls are set on it in content; the buttons call
// its handlers by method name (docs/content-format.md).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "audio/AudioHelper.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/object/Ref.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"

namespace kelm::audio {

class EventAudioTestView : public engine::Behaviour {
    KELM_COMPONENT(EventAudioTestView, engine::Behaviour)
public:
    // The four banks of the event back end, from the app's built-in resources.
    static const std::vector<std::string>& BankPaths();

    engine::Ref<engine::GameObject> menusView;
    engine::Ref<engine::GameObject> controllerView;
    engine::Ref<engine::ui::Slider> musicVolume;
    engine::Ref<engine::ui::Slider> soundVolume;
    engine::Ref<engine::ui::Toggle> toggleEventAudio;
    engine::Ref<engine::ui::Toggle> toggleDefault;
    bool musicFlag = false;
    bool soundFlag = false;
    int32_t musicId = 0;
    int32_t soundId = 0;
    engine::Ref<engine::Transform> audioRoot;
    std::shared_ptr<AudioHelper> audioModule;
    std::vector<std::string> eventList{"event:/bgm/single/_outer_inner", "event:/bgm/single/_outer_inner"};

    void OnBtnStart();
    void OnMusicVolumeChange(float volume);
    void OnSoundVolumeChange(float volume);
    void BtnPlayMusic();
    void BtnPlayMusic3D();
    void BtnPauseMusic();
    void BtnMuteMusic();
    void BtnPlaySound();
    void BtnPlaySound3D();
    void BtnPauseSound();
    void BtnMuteSound();

    bool ReceiveMessage(std::string_view method, const std::string& argument) override;
    bool SetSerializedField(std::string_view name, const engine::SerializedValue& value) override;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    // With the clip back end chosen, "event:" becomes "Audio": the built-in clip of the event.
    std::string PathFor(std::string path) const;
    std::string RandomMusic() const;
    static engine::Vector3 RandomPosition();
};

}  // namespace kelm::audio
