// The facade, the test view it serves, and the event constants.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "audio/AudioEvents.h"
#include "audio/AudioHelper.h"
#include "audio/DefaultAudioExtend.h"
#include "audio/EventAudioExtend.h"
#include "audio/EventAudioTestView.h"
#include "audio/support/BackEnds.h"
#include "engine/assets/TemplateAsset.h"
#include "engine/ui/Button.h"
#include "support/LogCapture.h"

using namespace kelm;
using audio::AudioHelper;
using audio::EventAudioTestView;
using engine::LogLevel;

namespace {

// These tests drive the AudioHelper singleton and read back which audio back end it holds and what
// has reached it. That singleton is the state shared by the tests, so a back end set in one would
// otherwise still be there in the next. TestViewTest builds a small scene from a template: button
// presses and slider drags act on the view, the view acts on the facade, and the toggles decide
// which back end the start button puts there. The last test needs no fixture and compares
// constants with their paths.
class AudioHelperTest : public test::AudioContentTest {
protected:
    // The facade is cleaned while the test content still exists, and only then does the base
    // fixture take that content down. In the other order the clean-up would run on a back end
    // whose scene had already gone.
    void TearDown() override {
        AudioHelper::Instance()->CleanInstance();
        test::AudioContentTest::TearDown();
    }
};

// With nothing set beforehand, asking the facade for its back end yields a DefaultAudioExtend. The
// test keeps its own shared pointer to the event back end, so it can still look inside after the
// facade has let go of it.
TEST_F(AudioHelperTest, TheFacadeMakesTheClipBackEndAndDropsAReplacedOneUnreleased) {
    auto helper = AudioHelper::Instance();
    EXPECT_NE(std::dynamic_pointer_cast<audio::DefaultAudioExtend>(helper->AudioExtend()), nullptr);
    auto events = std::make_shared<audio::EventAudioExtend>();
    test::EventBackEnd::Init(*events, Make("Root")->transform());
    helper->SetIAudioExtend(events);
    const int32_t id = helper->PlaySound(test::kShortEvent, false, false);
    helper->SetIAudioExtend(std::make_shared<audio::DefaultAudioExtend>());
    Step();
    // The facade no longer holds this back end, so the test steps it by hand. The time is one
    // frame of 0.01 s, short enough for the sound to be still running; a release at the swap would
    // have emptied the list.
    events->LateUpdate(0.01f, 0.0f);
    EXPECT_TRUE(test::EventBackEnd::Listed(*events, id)) << "the old back end was not released";
}

// The view of a scene: menu and panel, two sliders, two toggles, the buttons bound by name.
class TestViewTest : public AudioHelperTest {
protected:
    // The template in Open names these four component classes as plain strings, so their types are
    // touched here before it is parsed. The early return matters because a fatal failure in the
    // base SetUp leaves just that function, not this one.
    void SetUp() override {
        AudioHelperTest::SetUp();
        if (HasFatalFailure()) return;
        (void)EventAudioTestView::StaticType();
        (void)engine::ui::Button::StaticType();
        (void)engine::ui::Slider::StaticType();
        (void)engine::ui::Toggle::StaticType();
    }
    // Builds the scene from one JSON text, with the two flags spliced in as the isOn values of the
    // toggles. The numbers in $ref point at the id of another object: musicVolume refers to 4, the
    // slider called Music that starts at 0.3, and both buttons target 1, the root with the view on
    // it.
    EventAudioTestView* Open(bool clips, bool events) {
        const std::string on = clips ? "true" : "false", ev = events ? "true" : "false";
        std::string error;
        tpl = engine::TemplateAsset::Parse("view.template",
                                           R"({"root": {"id": 1, "name": "View",
            "components": [{"class": "EventAudioTestView", "fields": {
                "menusView": {"$ref": 2}, "controllerView": {"$ref": 3},
                "musicVolume": {"$ref": 4}, "soundVolume": {"$ref": 5},
                "toggleDefault": {"$ref": 6}, "toggleEventAudio": {"$ref": 7}}}],
            "children": [
              {"id": 2, "name": "Menu", "children": [
                 {"id": 6, "name": "Clips", "components": [{"class": "Toggle", "fields": {"isOn": )" +
                                               on + R"(}}]},
                 {"id": 7, "name": "Events", "components": [{"class": "Toggle", "fields": {"isOn": )" +
                                               ev + R"(}}]},
                 {"name": "Start", "components": [{"class": "Button", "fields": {
                     "onClick": [{"target": {"$ref": 1}, "method": "OnBtnStart"}]}}]}]},
              {"id": 3, "name": "Panel", "children": [
                 {"id": 4, "name": "Music", "components": [{"class": "Slider", "fields": {"value": 0.3}}]},
                 {"id": 5, "name": "Sound", "components": [{"class": "Slider", "fields": {"value": 0.7}}]},
                 {"name": "PlaySound", "components": [{"class": "Button", "fields": {
                     "onClick": [{"target": {"$ref": 1}, "method": "BtnPlaySound"}]}}]}]}]}})",
                                           &error);
        EXPECT_NE(tpl, nullptr) << error;
        view = tpl->Instantiate()->GetComponent<EventAudioTestView>();
        // The view's Start runs in this frame, so the slider values have reached the facade by the
        // time Open returns.
        Step();  // Start
        return view;
    }
    void Press(const char* path) { engine::GameObject::Find(path)->GetComponent<engine::ui::Button>()->Click(); }

    // The fixture owns the parsed template, which therefore lives on after Open returns. The view
    // below is a plain pointer to a component of the instantiated scene and is not owned here.
    std::unique_ptr<engine::TemplateAsset> tpl;
    EventAudioTestView* view = nullptr;
};

// Follows one volume through three stages: 0.3 from the slider's start value, 1.0 once the start
// button has put a new back end in place, and 0.4 after a drag. The slider's start value is not
// carried over to the new back end.
TEST_F(TestViewTest, TheSlidersReachTheFacadeUntilTheStartButtonPicksABackEnd) {
    Open(true, false);
    auto helper = AudioHelper::Instance();
    EXPECT_FLOAT_EQ(helper->MusicVolume(), 0.3f);
    EXPECT_FLOAT_EQ(helper->SoundVolume(), 0.7f);
    // Find returns null for a hidden object, so a null result is how these tests see that the menu
    // or the panel is switched off.
    EXPECT_FALSE(engine::GameObject::Find("/View/Panel")) << "the panel starts hidden";
    Press("/View/Menu/Start");
    EXPECT_FALSE(engine::GameObject::Find("/View/Menu"));
    EXPECT_TRUE(engine::GameObject::Find("/View/Panel"));
    EXPECT_FLOAT_EQ(helper->MusicVolume(), 1.0f) << "a new back end plays at full volume";
    view->musicVolume->Drag(0.4f);
    EXPECT_FLOAT_EQ(helper->MusicVolume(), 0.4f);
    view->soundVolume->Drag(0.2f);
    EXPECT_FLOAT_EQ(helper->SoundVolume(), 0.2f);
}

// The view plays the same sounds on both back ends, so for clips the event path has to be turned
// into an asset path: event:/baseVersion/UI/ui_click_common becomes
// Audio/baseVersion/UI/ui_click_common.
TEST_F(TestViewTest, TheClipBackEndPlaysTheAudioPathsOfTheEvents) {
    Open(true, false);
    Press("/View/Menu/Start");
    auto clips = std::dynamic_pointer_cast<audio::DefaultAudioExtend>(AudioHelper::Instance()->AudioExtend());
    ASSERT_NE(clips, nullptr);
    Press("/View/Panel/PlaySound");
    // The view stores the id of its latest sound in soundId, which is what makes the player
    // findable in the back end's list after a button press.
    EXPECT_EQ(test::ClipBackEnd::Listed(*clips, view->soundId)->audioId, "Audio/baseVersion/UI/ui_click_common");
    test::LogCapture log;
    view->BtnPlayMusic();
    EXPECT_EQ(clips->MusicAudio()->audioId, "Audio/bgm/single/_outer_inner");
    // The play logs a single error that names the path, and the music player holds that path as
    // its audioId all the same.
    EXPECT_EQ(log.Count(LogLevel::Error, "Audio/bgm/single/_outer_inner"), 1u);
    view->BtnPlaySound3D();
    EXPECT_EQ(test::ClipBackEnd::Listed(*clips, view->soundId)->audioId, "Audio/baseVersion/UI/ui_click_common");
}

TEST_F(TestViewTest, TheEventBackEndLoadsTheViewsBanksAndThePausesAndMutesToggle) {
    Open(false, true);
    Press("/View/Menu/Start");
    auto events = std::dynamic_pointer_cast<audio::EventAudioExtend>(AudioHelper::Instance()->AudioExtend());
    ASSERT_NE(events, nullptr);
    // The order counts as well as the names, since the vectors are compared element by element:
    // the strings bank comes first, then the master bank, then the view's own two.
    EXPECT_EQ(engine::EventSystem::LoadedBanks(),
              (std::vector<std::string>{"ViewMaster.strings", "ViewMaster", "ViewSound", "ViewMusic"}));
    view->BtnPlayMusic3D();
    EXPECT_EQ(events->MusicEvent()->audioId, audio::AudioEvents::SOuterInner);
    // The same button pauses and resumes. The first press sets musicFlag and pauses the player,
    // the second one lifts the pause.
    view->BtnPauseMusic();
    EXPECT_TRUE(view->musicFlag);
    EXPECT_TRUE(events->MusicEvent()->pauseAudio);
    view->BtnPauseMusic();
    EXPECT_FALSE(events->MusicEvent()->pauseAudio);
    view->BtnMuteMusic();
    EXPECT_TRUE(events->MusicMute());
    // A mute shows up as volume 0 in the back end, and the second press brings back the 1.0 that
    // was in force before it.
    EXPECT_FLOAT_EQ(events->MusicVolume(), 0.0f);
    view->BtnMuteMusic();
    EXPECT_FLOAT_EQ(events->MusicVolume(), 1.0f);
    // Two presses in a row must cancel out, leaving the sound unmuted and its volume at 1.0 rather
    // than at the muted 0.
    view->BtnMuteSound();
    view->BtnMuteSound();
    EXPECT_FALSE(events->SoundMute());
    EXPECT_FLOAT_EQ(events->SoundVolume(), 1.0f);
}

// Pins the text of the constants, because a changed character would name another event without any
// compile error. The names do not follow from the paths letter by letter: FFeAmb stands for a path
// ending in _fe_amb, with a leading underscore that the name does not show.
TEST(AudioEvents, TheTwentyOneEventPaths) {
    using audio::AudioEvents;
    const std::pair<const char*, const char*> table[] = {
        {AudioEvents::BBuildingDragUp, "event:/baseVersion/Building/building_drag_up"},
        {AudioEvents::BBuildingDragDown, "event:/baseVersion/Building/building_drag_down"},
        {AudioEvents::BBuildingClick4041000, "event:/baseVersion/Building/buildingClick_4041000"},
        {AudioEvents::UBuildingLvlUp, "event:/baseVersion/UI/building_lvlUp"},
        {AudioEvents::BBuildingClick4043000, "event:/baseVersion/Building/buildingClick_4043000"},
        {AudioEvents::BBuildingDragMove, "event:/baseVersion/Building/building_drag_move"},
        {AudioEvents::BBuildingClick4031000, "event:/baseVersion/Building/buildingClick_4031000"},
        {AudioEvents::BBuildingClick4045000, "event:/baseVersion/Building/buildingClick_4045000"},
        {AudioEvents::BBuildingClick4044000, "event:/baseVersion/Building/buildingClick_4044000"},
        {AudioEvents::BBuildingClick4040000, "event:/baseVersion/Building/buildingClick_4040000"},
        {AudioEvents::BBuildingClick4042000, "event:/baseVersion/Building/buildingClick_4042000"},
        {AudioEvents::UUiClickExecute, "event:/baseVersion/UI/ui_click_execute"},
        {AudioEvents::UUiClickCommon, "event:/baseVersion/UI/ui_click_common"},
        {AudioEvents::UUiReject, "event:/baseVersion/UI/ui_reject"},
        {AudioEvents::UUiClickReturn, "event:/baseVersion/UI/ui_click_return"},
        {AudioEvents::FFeEat, "event:/fishEating/fe_eat"},
        {AudioEvents::FFeCharge, "event:/fishEating/fe_charge"},
        {AudioEvents::UUiPowerup, "event:/baseVersion/UI/ui_powerup"},
        {AudioEvents::FFeAmb, "event:/fishEating/_fe_amb"},
        {AudioEvents::SOuterInner, "event:/bgm/single/_outer_inner"},
        {AudioEvents::BBgmStart, "event:/bgm/bgm_start"},
    };
    // EXPECT_STREQ compares the characters; EXPECT_EQ on two const char pointers would compare
    // addresses.
    for (const auto& [constant, path] : table) EXPECT_STREQ(constant, path);
}

}  // namespace
