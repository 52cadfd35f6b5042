/*
 * Checks that buttons, sliders and toggles built from template content call the handlers named
 * there, as well as listeners added in code. The fixture parses a small view whose root carries an
 * Inbox, and the handler entries point at that root by id and give a method name. A click or a
 * change of value so reaches the root as a message, and the Inbox keeps the method and its
 * argument as text to compare. Setup runs in order: parse the template, instantiate it, then look
 * up the Inbox.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/TemplateAsset.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "support/LogCapture.h"
#include "support/WorldFixture.h"

using namespace kelm::engine;
using kelm::test::LogCapture;

namespace {

// Remembers the messages its object received.
class Inbox : public Behaviour {
    KELM_COMPONENT(Inbox, Behaviour)
public:
    std::vector<std::string> got;
    bool ReceiveMessage(std::string_view method, const std::string& argument) override {
        // Refusing this one name stands for a missing handler: the message is not recorded and the
        // sender logs that it found no receiver.
        if (method == "Nope") return false;
        got.push_back(std::string(method) + "(" + argument + ")");
        return true;
    }
};

class ControlsTest : public kelm::test::WorldTest {
protected:
    void SetUp() override {
        (void)Inbox::StaticType();
        ui::Button::StaticType();
        ui::Slider::StaticType();
        ui::Toggle::StaticType();
        std::string error;
        tpl = TemplateAsset::Parse("view.template", R"({"root": {"id": 1, "name": "View",
            "components": [{"class": "Inbox"}],
            "children": [
              {"name": "Start", "components": [{"class": "Button", "fields": {
                  "onClick": [{"target": {"$ref": 1}, "method": "OnBtnStart"}, {"target": {"$ref": 1}, "method": "Nope"}]}}]},
              {"name": "Volume", "components": [{"class": "Slider", "fields": {
                  "minValue": 0, "maxValue": 2, "value": 1.5,
                  "onValueChanged": [{"target": {"$ref": 1}, "method": "OnVolume"}]}}]},
              {"name": "Steps", "components": [{"class": "Slider", "fields": {"maxValue": 10, "wholeNumbers": true}}]},
              {"name": "Pick", "components": [{"class": "Toggle", "fields": {
                  "isOn": true, "onValueChanged": [{"target": {"$ref": 1}, "method": "OnPick"}]}}]}]}})",
                                   &error);
        ASSERT_NE(tpl, nullptr) << error;
        view = tpl->Instantiate();
        inbox = view->GetComponent<Inbox>();
    }
    template <typename T>
    T* Child(const char* name) {
        // The path starts at the root, so the name has to be that of a direct child of View; the
        // result of Find is used at once.
        return GameObject::Find(std::string("/View/") + name)->GetComponent<T>();
    }

    std::unique_ptr<TemplateAsset> tpl;
    GameObject* view = nullptr;
    Inbox* inbox = nullptr;
};

TEST_F(ControlsTest, ContentBindsHandlersByMethodName) {
    LogCapture log;
    auto* start = Child<ui::Button>("Start");
    int listened = 0;
    start->AddListener([&] { ++listened; });
    start->Click();
    EXPECT_EQ(inbox->got, std::vector<std::string>{"OnBtnStart()"});
    EXPECT_EQ(listened, 1);
    EXPECT_EQ(log.Count(LogLevel::Warning, "'View' has no receiver for the message Nope"), 1u);

    // A button that is not interactable drops the click before its listeners, so the count stays
    // at 1.
    start->set_interactable(false);
    start->Click();
    EXPECT_EQ(listened, 1);

    auto* pick = Child<ui::Toggle>("Pick");
    EXPECT_TRUE(pick->isOn());  // from content, heard by no one
    pick->Click();
    EXPECT_FALSE(pick->isOn());
    EXPECT_EQ(inbox->got.back(), "OnPick(False)");
}

TEST_F(ControlsTest, SlidersClampRoundAndNotifyOnChange) {
    auto* volume = Child<ui::Slider>("Volume");
    EXPECT_FLOAT_EQ(volume->value(), 1.5f);
    std::vector<float> heard;
    volume->AddListener([&](float v) { heard.push_back(v); });
    // With a range of 0 to 2, 5 is clamped to 2 and -1 to 0. Starting from 1.5, that makes two
    // changes, heard alike by the listener and the Inbox.
    volume->Drag(5.0f);
    volume->Drag(2.0f);  // no change: no notice
    volume->set_value(-1.0f);
    EXPECT_EQ(heard, (std::vector<float>{2.0f, 0.0f}));
    EXPECT_EQ(inbox->got, (std::vector<std::string>{"OnVolume(2)", "OnVolume(0)"}));

    auto* steps = Child<ui::Slider>("Steps");
    // wholeNumbers rounds 3.4 to 3. The disabled slider below then ignores a drag to 7 and keeps
    // the 3.
    steps->set_value(3.4f);
    EXPECT_FLOAT_EQ(steps->value(), 3.0f);
    steps->set_enabled(false);
    steps->Drag(7.0f);
    EXPECT_FLOAT_EQ(steps->value(), 3.0f);
}

}  // namespace
