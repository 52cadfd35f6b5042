/*
 * Checks that an Animation sends its clip's timed events to a listener on the same object, in time
 * order, through loops, pauses, stops and refused clips. Each test plays a clip, steps the world
 * by chosen amounts and compares the arguments the listener stored in a shared list. Two short
 * tests at the end cover the vibration counter and the defaults of a new sprite renderer.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/device/Handheld.h"
#include "engine/render/Animation.h"
#include "engine/render/SpriteRenderer.h"
#include "support/LogCapture.h"
#include "support/WorldFixture.h"

namespace kelm::engine {
namespace {

// Global so that tests can read what the listener got without holding it; the fixture's
// constructor empties it for each test.
std::vector<std::string> gReceived;

class AnimEventListener : public Behaviour {
    KELM_COMPONENT(AnimEventListener, Behaviour)
public:
    // Stores the argument, not the method name, so events are told apart by argument. Returning
    // false marks a message as unhandled, which FireEvent passes on. Halt is recorded before it
    // stops the animation, from inside the dispatch.
    bool ReceiveMessage(std::string_view method, const std::string& argument) override {
        if (method != "OnStep" && method != "Halt") return false;
        gReceived.push_back(argument);
        if (method == "Halt") GetComponent<Animation>()->Stop();
        return true;
    }
};

class AnimationEventTest : public test::WorldTest {
protected:
    AnimationEventTest() {
        gReceived.clear();
        go = Make("anim");
        go->AddComponent<AnimEventListener>();
        anim = go->AddComponent<Animation>();
    }
    static AnimationClip Clip(std::vector<AnimationEvent> events, float length = 1.0f) {
        return AnimationClip{"clip", length, std::move(events)};
    }
    GameObject* go = nullptr;
    Animation* anim = nullptr;
};

using Strings = std::vector<std::string>;

TEST_F(AnimationEventTest, FireOnceInTimeOrder) {
    // Listed out of order; the first frame reaches time 0 and 0.1.
    ASSERT_TRUE(anim->Play(Clip(
        {{0.5f, "OnStep", "half"}, {0.0f, "OnStep", "start"}, {0.1f, "OnStep", "early"}, {0.55f, "OnStep", "half2"}})));
    // The clip time after each step is 0.1, 0.3, 0.6, 0.9 and 1.1. The third step crosses both 0.5
    // and 0.55, and the last passes the length of 1.0 and ends playback.
    struct Frame {
        double dt;
        Strings expected;
    } frames[] = {
        {0.1, {"start", "early"}}, {0.2, {}}, {0.3, {"half", "half2"}}, {0.3, {}}, {0.2, {}},
    };
    for (const auto& f : frames) {
        gReceived.clear();
        Step(f.dt);
        EXPECT_EQ(gReceived, f.expected);
    }
    EXPECT_FALSE(anim->isPlaying());
}

TEST_F(AnimationEventTest, LoopFiresEachLoop) {
    anim->set_loop(true);
    anim->Play(Clip({{0.0f, "OnStep", "0"}, {0.5f, "OnStep", "5"}}));
    Step(0.25);
    EXPECT_EQ(gReceived, (Strings{"0"}));
    Step(0.5);  // 0.75
    EXPECT_EQ(gReceived, (Strings{"0", "5"}));
    Step(0.5);  // wraps to 0.25
    EXPECT_EQ(gReceived, (Strings{"0", "5", "0"}));
    Step(2.0);  // two whole loops
    // From 0.25 a step of 2.0 crosses 0.5, the wrap, 0.5 and the wrap again, which adds 5, 0, 5,
    // 0.
    EXPECT_EQ(gReceived, (Strings{"0", "5", "0", "5", "0", "5", "0"}));
    EXPECT_TRUE(anim->isPlaying());
    EXPECT_NEAR(anim->time(), 0.25f, 1e-4f);
}

TEST_F(AnimationEventTest, ScaledTimeAndStop) {
    anim->Play(Clip({{0.5f, "OnStep", "x"}}));
    // At scale zero a step of a full second does not move the clip, so the event at 0.5 stays
    // ahead.
    world->time().set_timeScale(0.0f);
    Step(1.0);
    EXPECT_TRUE(gReceived.empty());
    world->time().set_timeScale(1.0f);
    anim->Stop();
    Step(1.0);
    EXPECT_TRUE(gReceived.empty());
    EXPECT_FALSE(anim->isPlaying());
}

TEST_F(AnimationEventTest, HandlerStoppingCutsTheFrameShort) {
    anim->Play(Clip({{0.1f, "Halt", "h"}, {0.2f, "OnStep", "after"}}));
    // This one step covers both events, so the second is lost only because the first handler
    // stopped playback.
    Step(0.5);
    EXPECT_EQ(gReceived, (Strings{"h"}));
    EXPECT_FALSE(anim->isPlaying());
}

TEST_F(AnimationEventTest, FireEventAndUnhandledMessage) {
    EXPECT_TRUE(anim->FireEvent({0.0f, "OnStep", "direct"}));
    EXPECT_EQ(gReceived, (Strings{"direct"}));
    test::LogCapture log;
    EXPECT_FALSE(anim->FireEvent({0.0f, "Unknown", ""}));
    EXPECT_EQ(log.Count(LogLevel::Warning, "Unknown"), 1u);
    // An event without a method name has nothing to send and is reported as not handled.
    EXPECT_FALSE(anim->FireEvent({0.0f, "", ""}));
}

TEST_F(AnimationEventTest, BadClipsAreRefused) {
    test::LogCapture log;
    EXPECT_FALSE(anim->Play(Clip({}, 0.0f)));
    EXPECT_FALSE(anim->Play(Clip({}, -1.0f)));
    EXPECT_FALSE(anim->isPlaying());
    // An event past the clip's end costs a warning, not the clip, which still plays. Stepping 1.5
    // goes beyond the length without firing it.
    EXPECT_TRUE(anim->Play(Clip({{2.0f, "OnStep", "never"}}, 1.0f)));
    EXPECT_EQ(log.Count(LogLevel::Warning, "never fires"), 1u);
    Step(1.5);
    EXPECT_TRUE(gReceived.empty());
}

TEST(HandheldTest, CountsVibrations) {
    // The count is static, so it is reset before use and not assumed to be zero.
    Handheld::Reset();
    Handheld::Vibrate();
    Handheld::Vibrate();
    EXPECT_EQ(Handheld::VibrationCount(), 2);
    Handheld::Reset();
    EXPECT_EQ(Handheld::VibrationCount(), 0);
}

TEST_F(AnimationEventTest, SpriteRendererDefaults) {
    auto* sr = go->AddComponent<SpriteRenderer>();
    EXPECT_EQ(sr->color(), Color::white());
    EXPECT_EQ(sr->sprite(), nullptr);
    EXPECT_FALSE(sr->flipX());
    EXPECT_EQ(sr->sortingOrder(), 0);
    // Without a sprite there is nothing to measure, so the size is zero.
    EXPECT_EQ(sr->WorldSize(), Vector2(0, 0));
}

}  // namespace
}  // namespace kelm::engine
