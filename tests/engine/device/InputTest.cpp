/*
 * Checks the per-frame snapshot that Input builds from injected events. Injected events stay
 * queued until BeginFrame turns them into the state that the getters report, which then holds
 * until the next BeginFrame. When one frame can't show all that happened to a key or finger, such
 * as a press and its release, the rest is carried into later frames. Because Input is static, the
 * fixture resets it around each test, and loops over cases reset it again where a case could leave
 * something behind.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/device/Input.h"
#include "support/LogCapture.h"

using namespace kelm::engine;
using kelm::test::LogCapture;

namespace {

class InputTest : public ::testing::Test {
protected:
    void SetUp() override { Input::Reset(); }
    void TearDown() override { Input::Reset(); }

    // For frames that should show exactly one touch. ASSERT macros can't be used in a function
    // that returns a value, so a wrong count is recorded and the read goes on; with no touches
    // GetTouch then logs and returns a zeroed Touch.
    static Touch Only() {
        EXPECT_EQ(Input::touchCount(), 1);
        return Input::GetTouch(0);
    }
};

// The flags are what GetKeyDown, GetKey and GetKeyUp must report after the frame's BeginFrame.
struct KeyFrame {
    std::vector<bool> inject;  // key events queued before this frame
    bool down, held, up;
};

struct KeyCase {
    const char* name;
    std::vector<KeyFrame> frames;
};

}  // namespace

TEST_F(InputTest, EventsShowOnlyAtBeginFrameAndStayFixedDuringTheFrame) {
    Input::InjectKey(KeyCode::Space, true);
    Input::InjectTouch(1, TouchPhase::Began, {10, 20});
    Input::InjectMousePosition({5, 6});
    EXPECT_FALSE(Input::GetKey(KeyCode::Space));
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_EQ(Input::mousePosition(), glm::vec3(0, 0, 0));

    Input::BeginFrame();
    // Queued after the snapshot was taken, so these must leave the current frame's answers alone
    // and show only after the next BeginFrame.
    Input::InjectKey(KeyCode::Space, false);
    Input::InjectTouch(1, TouchPhase::Moved, {50, 50});
    Input::InjectMousePosition({7, 8});
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::Space));
    EXPECT_EQ(Only().position, glm::vec2(10, 20));
    EXPECT_EQ(Input::mousePosition(), glm::vec3(5, 6, 0));

    Input::BeginFrame();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));
    EXPECT_EQ(Only().position, glm::vec2(50, 50));
    EXPECT_EQ(Input::mousePosition(), glm::vec3(7, 8, 0));
}

TEST_F(InputTest, KeyDownHeldUpAcrossFrames) {
    // A press and a release of one key never share a frame here. In the second case {true, false}
    // gives down and held in frame 0 and up in frame 1. The double tap's four events therefore
    // take four frames: down, up, down, up. Events that change nothing, such as a repeat while
    // held, take no frame of their own.
    const KeyCase cases[] = {
        {"press and release",
         {{{true}, true, true, false},
          {{}, false, true, false},
          {{false}, false, false, true},
          {{}, false, false, false}}},
        {"down and up in one frame keeps both",
         {{{true, false}, true, true, false}, {{}, false, false, true}, {{}, false, false, false}}},
        {"repeat while held is no new down", {{{true}, true, true, false}, {{true, true}, false, true, false}}},
        {"up while not held is ignored", {{{false}, false, false, false}}},
        {"double tap in one frame spreads over frames",
         {{{true, false, true, false}, true, true, false},
          {{}, false, false, true},
          {{}, true, true, false},
          {{}, false, false, true},
          {{}, false, false, false}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The repeat case ends with A still held. Without this reset, the release in the case
        // after it would be reported as a real key up instead of being ignored.
        Input::Reset();
        int n = 0;
        for (const auto& f : c.frames) {
            SCOPED_TRACE(n++);
            for (bool down : f.inject) Input::InjectKey(KeyCode::A, down);
            Input::BeginFrame();
            EXPECT_EQ(Input::GetKeyDown(KeyCode::A), f.down);
            EXPECT_EQ(Input::GetKey(KeyCode::A), f.held);
            EXPECT_EQ(Input::GetKeyUp(KeyCode::A), f.up);
            // A is the only key in play, so the any-key getters must agree with its own flags.
            EXPECT_EQ(Input::anyKeyDown(), f.down);
            EXPECT_EQ(Input::anyKey(), f.held);
        }
    }
}

TEST_F(InputTest, KeysAreIndependent) {
    // A's release has to wait for the second frame. Escape is queued after it and must still show
    // in the first, so the delay holds back one key and not the whole queue.
    Input::InjectKey(KeyCode::A, true);
    Input::InjectKey(KeyCode::A, false);
    Input::InjectKey(KeyCode::Escape, true);
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::A));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::A));
    EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
}

TEST_F(InputTest, MouseButtonsAreTheMouseKeyCodes) {
    // Goes in as a button and is read as a key; the release below goes the other way. Both names
    // share one state, so mouse buttons also count for anyKey.
    Input::InjectMouseButton(1, true);
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetMouseButtonDown(1));
    EXPECT_TRUE(Input::GetMouseButton(1));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Mouse1));
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_TRUE(Input::anyKey());

    Input::InjectKey(KeyCode::Mouse1, false);
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetMouseButtonUp(1));
    EXPECT_FALSE(Input::GetMouseButton(1));
    EXPECT_FALSE(Input::anyKey());
}

TEST_F(InputTest, ScrollAddsUpWithinAFrameAndClearsAfter) {
    Input::InjectScroll({0, 1});
    // Both parts are summed: 0 + 0.5 across and 1 + 2 up give (0.5, 3).
    Input::InjectScroll({0.5f, 2});
    Input::BeginFrame();
    EXPECT_EQ(Input::mouseScrollDelta(), glm::vec2(0.5f, 3));
    Input::BeginFrame();
    EXPECT_EQ(Input::mouseScrollDelta(), glm::vec2(0, 0));
}

TEST_F(InputTest, ScrollWheelAxisReadsATenthANotch) {
    const struct {
        const char* name;
        std::vector<glm::vec2> inject;
        float axis;
    } cases[] = {
        {"no wheel", {}, 0.0f},
        {"one notch up", {{0, 1}}, 0.1f},
        {"one notch down", {{0, -1}}, -0.1f},
        {"notches add up in a frame", {{0, 1}, {0, 2}}, 0.3f},
        {"sideways scroll is not the wheel", {{4, 0}}, 0.0f},
    };
    // Needs no Reset between cases, because the second BeginFrame, with nothing queued, already
    // clears the scroll. Notches of 1 and 2 give 3 * 0.1 = 0.3, while a sideways 4 leaves the axis
    // at 0.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (glm::vec2 d : c.inject) Input::InjectScroll(d);
        Input::BeginFrame();
        EXPECT_FLOAT_EQ(Input::GetAxis("Mouse ScrollWheel"), c.axis);
        Input::BeginFrame();
        EXPECT_EQ(Input::GetAxis("Mouse ScrollWheel"), 0.0f);
    }
    LogCapture cap;
    // The wheel turns in this frame, so the 0 below shows that an unknown axis name doesn't fall
    // back to the wheel's value.
    Input::InjectScroll({0, 1});
    Input::BeginFrame();
    EXPECT_EQ(Input::GetAxis("Mouse X"), 0.0f);
    EXPECT_EQ(cap.Count(LogLevel::Error, "no axis named 'Mouse X'"), 1u);
}

TEST_F(InputTest, ShiftKeysAreSeparateKeys) {
    Input::InjectKey(KeyCode::LeftShift, true);
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::LeftShift));
    EXPECT_FALSE(Input::GetKey(KeyCode::RightShift));
    // Left is released in the same frame as right goes down, so anyKey stays true across the
    // change.
    Input::InjectKey(KeyCode::RightShift, true);
    Input::InjectKey(KeyCode::LeftShift, false);
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::LeftShift));
    EXPECT_TRUE(Input::GetKey(KeyCode::RightShift));
    EXPECT_TRUE(Input::anyKey());
}

TEST(KeyCodeTest, EveryNameAndCodeIsUniqueAndNamesReadBack) {
    std::set<std::string_view> names;
    std::set<int> codes;
    for (const KeyCodeName& k : KeyCodeNames()) {
        SCOPED_TRACE(std::string(k.name));
        // The second member of insert's result is false when the value was already in the set,
        // which is how a duplicate name or code shows up.
        EXPECT_TRUE(names.insert(k.name).second);
        EXPECT_TRUE(codes.insert(static_cast<int>(k.code)).second);
        EXPECT_EQ(KeyCodeNamed(k.name), k.code);
    }
    EXPECT_EQ(KeyCodeNamed("LeftShift"), KeyCode::LeftShift);
    // The lookup is case sensitive and gives an empty result for a name it doesn't know.
    EXPECT_FALSE(KeyCodeNamed("leftshift"));
    EXPECT_FALSE(KeyCodeNamed(""));
}

TEST_F(InputTest, TouchLifecycle) {
    Input::InjectTouch(3, TouchPhase::Began, {100, 100});
    Input::BeginFrame();
    Touch t = Only();
    EXPECT_EQ(t.fingerId, 3);
    EXPECT_EQ(t.phase, TouchPhase::Began);
    EXPECT_EQ(t.deltaPosition, glm::vec2(0, 0));
    EXPECT_EQ(t.tapCount, 1);

    Input::BeginFrame();
    EXPECT_EQ(Only().phase, TouchPhase::Stationary);

    // Two moves in one frame merge: the last position wins, and the delta runs from the previous
    // frame's (100, 100) to (120, 95), which is (20, -5).
    Input::InjectTouch(3, TouchPhase::Moved, {110, 100});
    Input::InjectTouch(3, TouchPhase::Moved, {120, 95});
    Input::BeginFrame();
    t = Only();
    EXPECT_EQ(t.phase, TouchPhase::Moved);
    EXPECT_EQ(t.position, glm::vec2(120, 95));
    EXPECT_EQ(t.deltaPosition, glm::vec2(20, -5));

    Input::BeginFrame();
    t = Only();
    EXPECT_EQ(t.phase, TouchPhase::Stationary);
    EXPECT_EQ(t.deltaPosition, glm::vec2(0, 0));

    // The lift has a position of its own, so the Ended frame still has a delta: 125 - 120 = 5. The
    // touch stays listed for that one frame and is gone in the next.
    Input::InjectTouch(3, TouchPhase::Ended, {125, 95});
    Input::BeginFrame();
    t = Only();
    EXPECT_EQ(t.phase, TouchPhase::Ended);
    EXPECT_EQ(t.deltaPosition, glm::vec2(5, 0));

    Input::BeginFrame();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, QuickTapShowsBeganThenEnded) {
    for (TouchPhase end : {TouchPhase::Ended, TouchPhase::Canceled}) {
        Input::Reset();
        Input::InjectTouch(0, TouchPhase::Began, {1, 1});
        // Folded into the first frame: the phase stays Began, but the position is already (4, 5).
        Input::InjectTouch(0, TouchPhase::Moved, {4, 5});
        Input::InjectTouch(0, TouchPhase::Ended, {4, 5});
        // A finger's new Began can't show before its earlier touch has ended. The frames are Began
        // at (4, 5), Ended, Began at (9, 9), then the phase under test, then no touch.
        Input::InjectTouch(0, TouchPhase::Began, {9, 9});  // second tap, same finger
        Input::BeginFrame();
        EXPECT_EQ(Only().phase, TouchPhase::Began);
        EXPECT_EQ(Only().position, glm::vec2(4, 5));
        Input::BeginFrame();
        EXPECT_EQ(Only().phase, TouchPhase::Ended);
        Input::BeginFrame();
        EXPECT_EQ(Only().phase, TouchPhase::Began);
        EXPECT_EQ(Only().position, glm::vec2(9, 9));
        Input::InjectTouch(0, end, {9, 9});
        Input::BeginFrame();
        EXPECT_EQ(Only().phase, end);
        Input::BeginFrame();
        EXPECT_EQ(Input::touchCount(), 0);
    }
}

TEST_F(InputTest, FingersAreTrackedSeparatelyInBeginOrder) {
    Input::InjectTouch(7, TouchPhase::Began, {0, 0});
    Input::InjectTouch(2, TouchPhase::Began, {50, 50});
    Input::BeginFrame();
    // Touches are listed in the order they began, not by finger id, so 7 comes before 2. The
    // lifted finger keeps index 0 for its Ended frame; after that finger 2 moves from index 1 to
    // 0, so an index doesn't identify a finger across frames.
    Input::InjectTouch(7, TouchPhase::Ended, {0, 0});
    Input::InjectTouch(2, TouchPhase::Moved, {60, 50});
    Input::BeginFrame();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::touches()[0].fingerId, 7);
    EXPECT_EQ(Input::touches()[0].phase, TouchPhase::Ended);
    EXPECT_EQ(Input::touches()[1].fingerId, 2);
    EXPECT_EQ(Input::touches()[1].phase, TouchPhase::Moved);
    Input::BeginFrame();
    EXPECT_EQ(Only().fingerId, 2);
}

TEST_F(InputTest, SingleTouchModeIgnoresExtraFingersUntilTheyLift) {
    Input::set_multiTouchEnabled(false);
    LogCapture cap;
    Input::InjectTouch(0, TouchPhase::Began, {0, 0});
    Input::InjectTouch(1, TouchPhase::Began, {5, 5});
    Input::BeginFrame();
    EXPECT_EQ(Only().fingerId, 0);
    // Finger 1 was refused when it began, so its later events are dropped without a warning,
    // unlike those of a finger that never began at all.
    Input::InjectTouch(1, TouchPhase::Moved, {6, 6});
    Input::InjectTouch(1, TouchPhase::Ended, {6, 6});
    Input::BeginFrame();
    EXPECT_EQ(Only().fingerId, 0);
    EXPECT_EQ(cap.Count(LogLevel::Warning), 0u);
}

TEST_F(InputTest, BadInputLogsAndLeavesStateAlone) {
    LogCapture cap;
    Input::InjectTouch(0, TouchPhase::Began, {1, 2});
    Input::BeginFrame();

    // A bad index logs an error and returns a zeroed Touch. Its fingerId of 0 is also a real
    // finger's id, but tapCount is 0, where a touch that has just begun has 1.
    const Touch missing = Input::GetTouch(1);
    EXPECT_EQ(cap.Count(LogLevel::Error, "GetTouch"), 1u);
    EXPECT_EQ(missing.fingerId, 0);
    EXPECT_EQ(missing.position, glm::vec2(0, 0));
    EXPECT_EQ(missing.tapCount, 0);
    Input::GetTouch(-1);
    EXPECT_EQ(cap.Count(LogLevel::Error, "GetTouch"), 2u);

    // Finger 9 never began, so its move and its lift each give a warning and create no touch.
    Input::InjectTouch(9, TouchPhase::Moved, {1, 1});
    Input::InjectTouch(9, TouchPhase::Ended, {1, 1});
    Input::InjectTouch(0, static_cast<TouchPhase>(42), {0, 0});
    Input::InjectMouseButton(-1, true);
    // Valid buttons are 0 to kMouseButtonCount - 1, so the count itself is the first one too high.
    Input::InjectMouseButton(Input::kMouseButtonCount, true);
    Input::InjectKey(static_cast<KeyCode>(100000), true);
    Input::InjectKey(KeyCode::None, true);
    Input::BeginFrame();
    EXPECT_EQ(cap.Count(LogLevel::Warning, "finger 9"), 2u);
    EXPECT_EQ(cap.Count(LogLevel::Error, "phase 42"), 1u);
    EXPECT_EQ(cap.Count(LogLevel::Error, "mouse button"), 2u);
    EXPECT_EQ(cap.Count(LogLevel::Error, "100000"), 1u);
    EXPECT_EQ(cap.Count(LogLevel::Warning, "None"), 1u);
    // Finger 0 is untouched by the bad phase sent for it: it neither moved to (0, 0) nor ended.
    EXPECT_EQ(Only().phase, TouchPhase::Stationary);
    EXPECT_FALSE(Input::anyKey());

    EXPECT_FALSE(Input::GetMouseButton(99));
    EXPECT_FALSE(Input::GetKey(static_cast<KeyCode>(-5)));
    EXPECT_FALSE(Input::GetKey(KeyCode::None));
    // The capture has run since the start of the test, so the total includes earlier calls too.
    // Adding or removing an out-of-range call above changes it.
    EXPECT_EQ(cap.Count(LogLevel::Error, "out of range"), 7u);
}

TEST_F(InputTest, ResetDropsQueuedEvents) {
    Input::InjectKey(KeyCode::A, true);
    Input::InjectKey(KeyCode::A, false);
    Input::InjectTouch(0, TouchPhase::Began, {0, 0});
    Input::BeginFrame();  // leaves the key up and nothing else carried
    // Reset now has both kinds of pending work to drop: A's release, carried over from the last
    // frame, and this new touch. Finger 0, which is still down, must go as well.
    Input::InjectTouch(1, TouchPhase::Began, {0, 0});
    Input::set_touchSupported(false);
    Input::Reset();
    Input::BeginFrame();
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::A));
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_TRUE(Input::touchSupported());
}
