/*
 * Checks how a text script of timed input events is parsed, loaded from a file and fed into Input.
 * Parse and Load give either a replay or an empty result with an error message. InjectDue passes
 * on the events whose time has come, and Input::BeginFrame then makes them visible, so a frame has
 * to call them in that order. Input is static state, so the fixture resets it before and after
 * each test.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/device/Input.h"
#include "engine/device/InputReplay.h"
#include "support/TempDir.h"

using namespace kelm::engine;

namespace {

class InputReplayTest : public ::testing::Test {
protected:
    void SetUp() override { Input::Reset(); }
    void TearDown() override { Input::Reset(); }
};

TEST_F(InputReplayTest, ReadsEveryKindWithCommentsBlankLinesAndCarriageReturns) {
    std::string error;
    // The literals join into one text of seven lines. The last has no newline, so the end of the
    // text must finish a line too.
    const auto r = InputReplay::Parse(
        "# board demo\n"
        "0 mouse 10 20\r\n"
        "\n"
        "0.5   tap 540.5 960   # the building\n"
        "0.5 touch 2 Moved -1 1e3\n"
        "1 key LeftShift down\n"
        "1.25 wheel -2",
        &error);
    ASSERT_TRUE(r) << error;
    using K = InputReplay::Kind;
    const auto& e = r->events();
    ASSERT_EQ(e.size(), 5u);
    EXPECT_EQ(e[0].kind, K::Mouse);
    EXPECT_EQ(e[0].value, glm::vec2(10, 20));
    EXPECT_EQ(e[0].line, 2);
    EXPECT_EQ(e[1].kind, K::Tap);
    EXPECT_EQ(e[1].time, 0.5);
    EXPECT_EQ(e[1].value, glm::vec2(540.5f, 960));
    EXPECT_EQ(e[1].line, 4);
    EXPECT_EQ(e[2].kind, K::Touch);
    EXPECT_EQ(e[2].id, 2);
    EXPECT_EQ(e[2].phase, TouchPhase::Moved);
    EXPECT_EQ(e[2].value, glm::vec2(-1, 1000));
    EXPECT_EQ(e[3].kind, K::Key);
    EXPECT_EQ(e[3].id, static_cast<int>(KeyCode::LeftShift));
    EXPECT_TRUE(e[3].down);
    EXPECT_EQ(e[4].kind, K::Wheel);
    // A wheel event carries one number, stored as the vertical part; the horizontal part stays 0.
    EXPECT_EQ(e[4].value, glm::vec2(0, -2));
    EXPECT_EQ(r->remaining(), 5u);

    // An empty text is a valid replay with nothing to inject, not an error.
    const auto empty = InputReplay::Parse("", &error);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->remaining(), 0u);
}

TEST_F(InputReplayTest, ABadLineNamesItsNumberAndWhy) {
    // The error is a fragment looked up inside the whole message, so a row can pin just the reason
    // or the line number as well. The last row goes back from 1 to 0.5; equal times are accepted,
    // as the two events at 0.5 in the test above show.
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"jump 1 2", "line 1: time 'jump' is not a number of seconds >= 0"},
        {"-1 tap 1 2", "time '-1'"},
        {"nan tap 1 2", "time 'nan'"},
        {"0.5", "line 1: no event after the time"},
        {"0 tap 1 2\n1 fly 3 4", "line 2: unknown event 'fly'"},
        {"0 tap 1", "tap needs X Y"},
        {"0 tap 1 2 3", "tap needs X Y"},
        {"0 mouse x 2", "'x' is not a number"},
        {"0 mouse 1 inf", "'inf' is not a number"},
        {"0 touch 1 Moved 2", "touch needs FINGER PHASE X Y"},
        {"0 touch -1 Began 2 3", "finger '-1'"},
        {"0 touch 1.5 Began 2 3", "finger '1.5'"},
        {"0 touch 1 began 2 3", "unknown touch phase 'began'"},
        {"0 key Shift down", "unknown key 'Shift'"},
        {"0 key None down", "unknown key 'None'"},
        {"0 key A pressed", "down or up, not 'pressed'"},
        {"0 key A", "key needs NAME down|up"},
        {"0 wheel", "wheel needs NOTCHES"},
        {"0 wheel up", "'up' is not a number"},
        {"# start\n1 tap 1 2\n\n0.5 tap 1 2", "line 4: the time goes back from 1: \"0.5 tap 1 2\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Declared inside the loop so that a message left from an earlier row can't satisfy this
        // one.
        std::string error;
        EXPECT_FALSE(InputReplay::Parse(c.text, &error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

TEST_F(InputReplayTest, LoadReadsAFileAndNamesItInErrors) {
    kelm::test::TempDir dir;
    dir.Write("good.txt", "0 key A down\n");
    dir.Write("bad.txt", "0 key A sideways\n");
    std::string error;
    const auto good = InputReplay::Load(dir / "good.txt", &error);
    ASSERT_TRUE(good) << error;
    EXPECT_EQ(good->remaining(), 1u);
    EXPECT_FALSE(InputReplay::Load(dir / "bad.txt", &error));
    // Load puts the file name in front of the line number and reason that Parse reports.
    EXPECT_NE(error.find("bad.txt: line 1: key state"), std::string::npos) << error;
    EXPECT_FALSE(InputReplay::Load(dir / "missing.txt", &error));
    EXPECT_NE(error.find("cannot read"), std::string::npos) << error;
}

// Each frame injects what is due by its time and then takes the input snapshot.
TEST_F(InputReplayTest, EventsShowInTheFirstFrameTheirTimeIsDue) {
    std::string error;
    auto r = InputReplay::Parse(
        "0.1 key Space down\n"
        "0.2 tap 30 40\n"
        "0.2 mouse 5 6\n"
        "0.3 wheel 1\n"
        "0.3 key Space up\n"
        "0.45 touch 4 Began 7 8\n",
        &error);
    ASSERT_TRUE(r) << error;
    const double dt = 0.1;
    double now = 0;
    // Returns how many events were injected. If BeginFrame came before InjectDue, each event would
    // show one frame late.
    auto frame = [&] {
        now += dt;  // summed like the client's clock, so due times land on frames exactly
        const size_t n = r->InjectDue(now);
        Input::BeginFrame();
        return n;
    };
    EXPECT_EQ(frame(), 1u);  // 0.1
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
    EXPECT_EQ(frame(), 2u);  // 0.2
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).position, glm::vec2(30, 40));
    EXPECT_EQ(Input::mousePosition(), glm::vec3(5, 6, 0));
    // The count of 2 is the wheel and the key release. The tap's lift isn't counted, because it
    // belongs to the tap event already taken at 0.2.
    EXPECT_EQ(frame(), 2u);  // 0.3: the tap lifts a frame after it lands
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse ScrollWheel"), 0.1f);
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));
    EXPECT_EQ(frame(), 0u);  // 0.4
    EXPECT_EQ(Input::touchCount(), 0);
    // The touch at 0.45 isn't due at 0.4, so it waits for the frame at 0.5 instead of being
    // rounded to the nearer one.
    EXPECT_EQ(r->remaining(), 1u);
    EXPECT_EQ(frame(), 1u);  // 0.5
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 4);
    EXPECT_EQ(frame(), 0u);
    EXPECT_EQ(r->remaining(), 0u);
}

}  // namespace
