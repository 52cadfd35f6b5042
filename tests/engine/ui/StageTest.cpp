// The stage's touch target: which UI object the pointer is over this frame.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/device/Input.h"
#include "engine/device/Screen.h"
#include "engine/ui/Stage.h"
#include "engine/ui/UIContentScaler.h"
#include "engine/ui/UIObjectFactory.h"
#include "support/LogCapture.h"

using namespace kelm::engine;
using namespace kelm::engine::ui;

namespace {

// Input, screen, scaler and stage are shared by all tests in the process, so the same reset runs
// before and after each one.
class StageTest : public ::testing::Test {
protected:
    void SetUp() override { Fresh(); }
    void TearDown() override { Fresh(); }
    static void Fresh() {
        Input::Reset();
        Screen::Reset();
        UIContentScaler::inst().Reset();
        Stage::inst().Dispose();
        // Set after the resets, this gives a screen 1000 wide and 2000 high, on which one pixel is
        // one UI unit until a test sets a design resolution.
        Screen::SetResolution(1000, 2000);
    }
    static std::shared_ptr<GObject> Box(const std::string& name, float x, float y, float w, float h) {
        auto o = std::make_shared<GComponent>();
        o->name = name;
        o->x = x;
        o->y = y;
        o->width = w;
        o->height = h;
        return o;
    }
    static std::string TargetName() {
        const auto t = Stage::inst().touchTarget();
        return t ? t->name : "(none)";
    }
};

// Screen pixels count up from the bottom (2000 high), UI units down from the top.
TEST_F(StageTest, TheTopmostShownTouchableObjectUnderThePointerIsTheTarget) {
    struct Case {
        const char* name;
        glm::vec2 mouse;
        std::vector<glm::vec2> touches;  // fingers down this frame, overriding the mouse
        std::string target;
    };
    // The UI height is 2000 minus the mouse height. {150, 1850} becomes (150, 150), inside both
    // panel and button; {400, 1600} becomes (400, 400), just past the panel's right and bottom
    // edges.
    const Case cases[] = {
        {"over the panel", {50, 1950}, {}, "panel"},
        {"over nothing", {900, 100}, {}, "(none)"},
        {"over both: the later one is on top", {150, 1850}, {}, "button"},
        {"left and top edges are in", {0, 2000}, {}, "panel"},
        {"right and bottom edges are out", {400, 1600}, {}, "(none)"},
        {"hidden button: the panel below", {260, 1740}, {}, "panel"},
        {"untouchable one is passed through", {50, 50}, {}, "(none)"},
        {"the first touch wins over the mouse", {50, 1950}, {{900, 100}, {50, 1950}}, "(none)"},
        {"a touch over the button", {900, 100}, {{150, 1850}}, "button"},
    };
    auto panel = Box("panel", 0, 0, 400, 400);
    auto button = Box("button", 100, 100, 100, 100);
    auto hidden = Box("hidden", 250, 250, 20, 20);
    // Spans 1900 to 2000 from the top, so the mouse at {50, 50}, which is (50, 1950) in UI units,
    // hits it alone and finds nothing behind it.
    auto glass = Box("glass", 0, 1900, 100, 100);
    hidden->visible = false;
    glass->touchable = false;
    // The order of adding is the stacking order, the last on top.
    for (const auto& o : {panel, button, hidden, glass}) Stage::inst().AddTouchTarget(o);

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Input is cleared for each case so that fingers injected for an earlier one do not
        // override this one's mouse.
        Input::Reset();
        Input::InjectMousePosition(c.mouse);
        for (size_t i = 0; i < c.touches.size(); ++i)
            Input::InjectTouch(static_cast<int>(i), TouchPhase::Began, c.touches[i]);
        Input::BeginFrame();
        EXPECT_EQ(TargetName(), c.target);
    }
}

TEST_F(StageTest, TargetsFollowTheUiScaleAndTheReleaseFrame) {
    UIContentScaler::inst().SetDesignResolution(500, 1000);  // 2 pixels a UI unit
    auto area = Box("_touchArea", 0, 0, 500, 1000);
    Stage::inst().AddTouchTarget(area);
    auto icon = Box("icon", 0, 0, 50, 50);  // pixels 0..100 from the top-left
    Stage::inst().AddTouchTarget(icon);

    Input::InjectMousePosition({500, 1000});
    // 90 pixels from the left and from the top are 45 units, inside the 50-unit icon. Without the
    // scale, 90 would miss it.
    Input::InjectTouch(0, TouchPhase::Began, {90, 1910});
    // Both phases are queued before a frame begins, yet they are handed out over two frames: the
    // finger is down in the first and lifts in the second.
    Input::InjectTouch(0, TouchPhase::Ended, {90, 1910});
    Input::BeginFrame();
    EXPECT_EQ(TargetName(), "icon");
    Input::BeginFrame();  // the frame the finger lifts still has it
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(TargetName(), "icon");
    Input::BeginFrame();  // no finger: the mouse, mid-screen
    EXPECT_EQ(TargetName(), "_touchArea");
}

TEST_F(StageTest, ObjectsLetGoOfRemovedOrReAddedChangeTheTarget) {
    auto low = Box("low", 0, 0, 100, 100), high = Box("high", 0, 0, 100, 100);
    Stage::inst().AddTouchTarget(low);
    Stage::inst().AddTouchTarget(high);
    // This is (10, 10) from the top left, a point inside both boxes, so the stacking order alone
    // decides.
    Input::InjectMousePosition({10, 1990});
    Input::BeginFrame();
    EXPECT_EQ(TargetName(), "high");
    Stage::inst().AddTouchTarget(low);  // back on top
    // The target is worked out anew from the current list; no new frame is begun between these
    // changes.
    EXPECT_EQ(TargetName(), "low");
    Stage::inst().RemoveTouchTarget(low.get());
    EXPECT_EQ(TargetName(), "high");
    // The stage does not keep its targets alive, so dropping the last owner is enough to take the
    // object out.
    high.reset();  // its owner let go
    EXPECT_EQ(TargetName(), "(none)");

    kelm::test::LogCapture cap;
    Stage::inst().AddTouchTarget(nullptr);
    EXPECT_EQ(cap.Count(LogLevel::Warning, "AddTouchTarget: no object"), 1u);
    // Puts an object back first, so that the empty result after Dispose means something.
    Stage::inst().AddTouchTarget(low);
    Stage::inst().Dispose();  // a restart's fresh stage starts empty
    EXPECT_EQ(TargetName(), "(none)");
}

}  // namespace
