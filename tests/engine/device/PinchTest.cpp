// Two injected fingers as a pinch reader sees them through the frame loop: a component
// that reads both touches in Update, as the board's gesture code does.
#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/device/Input.h"
#include "support/WorldFixture.h"

using namespace kelm::engine;

namespace {

// One frame as the component saw it, copied out because Input's touches change with the next
// frame. The spans stay empty unless exactly two touches are present.
struct Seen {
    int count = 0;
    std::vector<Touch> touches;
    std::optional<float> span, previousSpan;  // with two touches: their distance now and a frame ago
};

class PinchReader : public Component {
    KELM_COMPONENT(PinchReader, Component)
public:
    std::vector<Seen> frames;
    void Update() override {
        Seen s;
        s.count = Input::touchCount();
        for (int i = 0; i < s.count; ++i) s.touches.push_back(Input::GetTouch(i));
        if (s.count == 2) {
            const Touch &a = s.touches[0], &b = s.touches[1];
            s.span = glm::distance(a.position, b.position);
            // Position minus delta is where a finger was one frame ago, so no history is needed.
            // Fingers at 490 and 610 with deltas -10 and 10 were at 500 and 600: the span grew
            // from 100 to 120. A touch that has just begun has no delta, so both spans are equal.
            s.previousSpan = glm::distance(a.position - a.deltaPosition, b.position - b.deltaPosition);
        }
        // Stored even when there are no touches, so that the index matches the frame's index in
        // the case.
        frames.push_back(s);
    }
};

struct Injected {
    int finger;
    TouchPhase phase;
    glm::vec2 at;
};

struct Expected {
    int finger;
    TouchPhase phase;
    glm::vec2 position, delta;
};

struct PinchFrame {
    std::vector<Injected> inject;  // before the frame
    std::vector<Expected> touches;
    std::optional<float> spanChange;  // span - previousSpan, when two touches are down
};

struct PinchCase {
    const char* name;
    std::vector<PinchFrame> frames;
};

class PinchTest : public kelm::test::WorldTest {};

TEST_F(PinchTest, TwoFingersDrivenApartShowPositionsDeltasAndPhasesEachFrame) {
    using enum TouchPhase;
    // In the second case the fingers go from (100, 100) and (200, 200) to (90, 90) and (210, 210),
    // so the span grows from 100√2 to 120√2. The lifted finger still counts in its Ended frame;
    // only the frame after it has a single touch and no span.
    const PinchCase cases[] = {
        {"spread and lift both",
         {
             {{{0, Began, {500, 900}}, {1, Began, {600, 900}}},
              {{0, Began, {500, 900}, {0, 0}}, {1, Began, {600, 900}, {0, 0}}},
              0.0f},
             {{{0, Moved, {490, 900}}, {1, Moved, {610, 900}}},
              {{0, Moved, {490, 900}, {-10, 0}}, {1, Moved, {610, 900}, {10, 0}}},
              20.0f},
             // Several moves in one frame add up to one delta.
             {{{0, Moved, {485, 900}}, {0, Moved, {470, 900}}, {1, Moved, {630, 900}}},
              {{0, Moved, {470, 900}, {-20, 0}}, {1, Moved, {630, 900}, {20, 0}}},
              40.0f},
             // One finger resting while the other moves still changes the span.
             {{{1, Moved, {650, 900}}}, {{0, Stationary, {470, 900}, {0, 0}}, {1, Moved, {650, 900}, {20, 0}}}, 20.0f},
             {{{0, Ended, {460, 900}}, {1, Ended, {660, 900}}},
              {{0, Ended, {460, 900}, {-10, 0}}, {1, Ended, {660, 900}, {10, 0}}},
              20.0f},
             {{}, {}, std::nullopt},
         }},
        {"lift one finger, the other stays down",
         {
             {{{3, Began, {100, 100}}, {8, Began, {200, 200}}},
              {{3, Began, {100, 100}, {0, 0}}, {8, Began, {200, 200}, {0, 0}}},
              0.0f},
             {{{3, Moved, {90, 90}}, {8, Ended, {210, 210}}},
              {{3, Moved, {90, 90}, {-10, -10}}, {8, Ended, {210, 210}, {10, 10}}},
              20.0f * glm::sqrt(2.0f)},
             {{{3, Moved, {80, 80}}}, {{3, Moved, {80, 80}, {-10, -10}}}, std::nullopt},
             {{{3, Ended, {80, 80}}}, {{3, Ended, {80, 80}, {0, 0}}}, std::nullopt},
             {{}, {}, std::nullopt},
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each case with no fingers down and nothing queued, whatever the previous case
        // left.
        Input::Reset();
        auto* reader = Make("board")->AddComponent<PinchReader>();
        for (const auto& f : c.frames) {
            for (const auto& e : f.inject) Input::InjectTouch(e.finger, e.phase, e.at);
            // Step takes the input snapshot before it runs Update, so the reader sees these events
            // in the same frame.
            Step();
        }
        // An ASSERT, like the one on the touch count below, because the code after it indexes by
        // the expected size.
        ASSERT_EQ(reader->frames.size(), c.frames.size());
        for (size_t i = 0; i < c.frames.size(); ++i) {
            SCOPED_TRACE(i);
            const Seen& seen = reader->frames[i];
            const auto& want = c.frames[i].touches;
            ASSERT_EQ(seen.count, static_cast<int>(want.size()));
            for (size_t t = 0; t < want.size(); ++t) {
                // Compared by index, so a case has to list its touches in the order the fingers
                // began.
                EXPECT_EQ(seen.touches[t].fingerId, want[t].finger);
                EXPECT_EQ(seen.touches[t].phase, want[t].phase);
                EXPECT_EQ(seen.touches[t].position, want[t].position);
                EXPECT_EQ(seen.touches[t].deltaPosition, want[t].delta);
            }
            if (const auto change = c.frames[i].spanChange) {
                ASSERT_TRUE(seen.span && seen.previousSpan);
                // Distances are rounded floats, 20√2 among them, so the change is compared with a
                // tolerance, while positions and deltas must match exactly.
                EXPECT_NEAR(*seen.span - *seen.previousSpan, *change, 1e-3f);
            }
        }
        // Comes after the last use of reader, which goes away with its object. Left in place, it
        // would keep recording during the next case's steps.
        world->DestroyImmediate(reader->gameObject());
    }
}

}  // namespace
