// The skeletal animation state: events and completions on the frames, loops, and handlers
// that change what plays while they are called.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/assets/SkeletonAnimation.h"
#include "engine/assets/SkeletonAnimationState.h"
#include "engine/assets/SkeletonData.h"
#include "support/LogCapture.h"
#include "support/WorldFixture.h"

using namespace kelm::engine;
using kelm::test::LogCapture;

namespace {

// "walk": 1 s, events at 0, 0.25 and 1; "blink": no events, its length from its keys;
// "pose": no length at all.
SkeletonData MakeData() {
    // The events of "walk" are written out of time order so that their sorting can be seen. The
    // one event of "odd" has no name, so it is dropped with a warning.
    return SkeletonData("hero", nlohmann::json::parse(R"({"animations": {
        "walk": {"duration": 1, "events": [{"name": "land", "time": 1}, {"name": "lift", "time": 0},
                                           {"name": "step", "time": 0.25, "int": 3, "string": "left"}]},
        "blink": {"slots": {"eye": {"color": [{"time": 0}, {"time": 0.5}]}}},
        "pose": {},
        "odd": {"duration": 2, "events": [{"time": 1}]}}})"),
                        {}, 1.0f);
}

// Writes events and completions into one log, in the order the state reports them, so a test can
// check how the two interleave. Both handlers hold the recorder's address, so it must stay where
// it was built for as long as the state may call them.
class Recorder {
public:
    explicit Recorder(SkeletonAnimationState& state) {
        state.AddEventHandler([this](const SkeletonTrackEntry& e, const SkeletonEvent& ev) {
            log.push_back(e.animationName() + ":" + ev.name);
        });
        state.AddCompleteHandler([this](const SkeletonTrackEntry& e) { log.push_back(e.animationName() + " done"); });
    }
    std::vector<std::string> Take() {
        auto out = std::move(log);
        // A moved-from vector is valid but its content is unspecified; clearing it makes sure the
        // next Take starts from empty.
        log.clear();
        return out;
    }
    std::vector<std::string> log;
};

using Log = std::vector<std::string>;

TEST(SkeletonAnimationClips, LengthsAndEventsComeFromTheSkeleton) {
    LogCapture cap;
    // Clips come back sorted by name, not in the order of the JSON: blink, odd, pose, walk. The
    // indexes below rely on that.
    const auto clips = MakeData().animationClips();
    ASSERT_EQ(clips.size(), 4u);
    EXPECT_EQ(clips[0].name, "blink");
    EXPECT_EQ(clips[0].duration, 0.5f);  // its latest key
    EXPECT_EQ(clips[1].name, "odd");
    EXPECT_TRUE(clips[1].events.empty());
    EXPECT_EQ(cap.Count(LogLevel::Warning, "animation odd has an event without a name"), 1u);
    EXPECT_EQ(clips[2].duration, 0.0f);
    const auto& walk = clips[3];
    EXPECT_EQ(walk.duration, 1.0f);
    ASSERT_EQ(walk.events.size(), 3u);
    EXPECT_EQ(walk.events[0].name, "lift");  // in time order
    EXPECT_EQ(walk.events[1].intValue, 3);
    EXPECT_EQ(walk.events[1].stringValue, "left");
}

class SkeletonAnimationStateTest : public ::testing::Test {
protected:
    SkeletonAnimationStateTest() { state.SetClips(MakeData().animationClips()); }
    SkeletonAnimationState state;
    // Declared after the state because members are built in that order and the recorder registers
    // its handlers on construction. Its handlers therefore come before those a test adds.
    Recorder rec{state};
};

TEST_F(SkeletonAnimationStateTest, AOnceThroughRunFiresEachEventOnceAndCompletesOnce) {
    ASSERT_NE(state.SetAnimation(0, "walk", false), nullptr);
    state.Update(0.0f);
    EXPECT_EQ(rec.Take(), (Log{"walk:lift"})) << "events at 0 fire on the first update";
    state.Update(0.5f);
    EXPECT_EQ(rec.Take(), (Log{"walk:step"}));
    state.Update(0.5f);
    EXPECT_EQ(rec.Take(), (Log{"walk:land", "walk done"}));
    // Track time goes on counting past the end of the clip: 0 + 0.5 + 0.5 + 3 = 4, although "walk"
    // is only 1 s long.
    state.Update(3.0f);
    EXPECT_TRUE(rec.Take().empty()) << "it holds at its end";
    EXPECT_EQ(state.GetCurrent(0)->trackTime(), 4.0f);
}

TEST_F(SkeletonAnimationStateTest, ALoopCompletesAtEveryEndEvenWithinOneUpdate) {
    state.SetAnimation(0, "walk", true);
    state.Update(0.5f);
    EXPECT_EQ(rec.Take(), (Log{"walk:lift", "walk:step"}));
    state.Update(1.75f);  // to 2.25: the end of run one, all of run two, into run three
    EXPECT_EQ(rec.Take(), (Log{"walk:land", "walk done", "walk:lift", "walk:step", "walk:land", "walk done",
                               "walk:lift", "walk:step"}));

    state.timeScale = 0.0f;
    // Ten seconds at a scale of 0 move the track by nothing, so no run ends.
    state.Update(10.0f);
    EXPECT_TRUE(rec.Take().empty());
    state.timeScale = 1.0f;
    state.Update(1e9f);  // a huge frame is cut short
    // The clip lasts 1 s, so without the limit this single update would report about a billion
    // completions.
    EXPECT_EQ(std::count(rec.log.begin(), rec.log.end(), "walk done"),
              SkeletonAnimationState::kMaxCompletionsPerUpdate);
}

TEST_F(SkeletonAnimationStateTest, AnAnimationOfNoLengthCompletesAtOnce) {
    state.SetAnimation(0, "pose", false);
    // Time alone cannot say how often a loop of zero length ends, so it gets one completion per
    // update.
    state.SetAnimation(1, "pose", true);
    state.Update(0.1f);
    EXPECT_EQ(rec.Take(), (Log{"pose done", "pose done"}));
    state.Update(0.1f);
    EXPECT_EQ(rec.Take(), (Log{"pose done"})) << "only the loop goes on";
}

TEST_F(SkeletonAnimationStateTest, HandlersMayReplaceTheAnimationOrRemoveEachOther) {
    SkeletonAnimationState::HandlerId second = 0;
    state.AddEventHandler([&](const SkeletonTrackEntry&, const SkeletonEvent& ev) {
        if (ev.name == "lift") state.SetAnimation(0, "blink", false);  // the rest of walk is dropped
        // The id is captured by reference, so this reads the value assigned further down. Removal
        // works inside the running dispatch: "second" is not called even for the "lift" being
        // delivered.
        state.RemoveHandler(second);
    });
    second =
        state.AddEventHandler([&](const SkeletonTrackEntry&, const SkeletonEvent&) { rec.log.push_back("second"); });
    state.SetAnimation(0, "walk", false);
    // The step from 0 to 0.5 covers "lift" at 0 and "step" at 0.25. The recorder logs "lift"
    // first, then the replacement drops "step".
    state.Update(0.5f);
    EXPECT_EQ(rec.Take(), (Log{"walk:lift"}));
    EXPECT_EQ(state.GetCurrent(0)->animationName(), "blink");
    state.Update(0.5f);
    EXPECT_EQ(rec.Take(), (Log{"blink done"}));

    LogCapture cap;
    // "fly" is no clip and -1 is no track: both give null and a warning, and track 0 keeps
    // "blink".
    EXPECT_EQ(state.SetAnimation(0, "fly", false), nullptr);
    EXPECT_EQ(state.SetAnimation(-1, "walk", false), nullptr);
    EXPECT_EQ(cap.Count(LogLevel::Warning, "SkeletonAnimationState.SetAnimation"), 2u);
    EXPECT_EQ(state.GetCurrent(0)->animationName(), "blink");
}

TEST_F(SkeletonAnimationStateTest, AnErrorFromAHandlerReachesTheCaller) {
    // The recorder registered first, so its line is already in the log when this handler throws.
    state.AddCompleteHandler([](const SkeletonTrackEntry&) { throw std::runtime_error("from a script"); });
    state.SetAnimation(0, "blink", false);
    EXPECT_THROW(state.Update(1.0f), std::runtime_error);
    EXPECT_EQ(rec.Take(), (Log{"blink done"}));
}

class SkeletonAnimationFrames : public kelm::test::WorldTest {};

TEST_F(SkeletonAnimationFrames, TheComponentPlaysByNameOnTheFramesAndKeepsHandlersAcrossReinitialisation) {
    SkeletonData data = MakeData();
    auto* sa = Make("hero")->AddComponent<SkeletonAnimation>();
    sa->skeletonDataAsset = &data;
    sa->Initialize(true);
    Recorder rec(sa->AnimationState());
    sa->loop = true;
    ASSERT_TRUE(sa->set_AnimationName("walk"));
    // Four frames of 0.25 s add up to exactly 1 s, the length of "walk".
    Frames(4, 0.25);
    // Landing on the end starts the next run, whose events at 0 are due at once.
    EXPECT_EQ(rec.Take(), (Log{"walk:lift", "walk:step", "walk:land", "walk done", "walk:lift"}));

    sa->timeScale = 2.0f;
    // Two frames of 0.25 s at double speed advance the track from 1 to 2. The "lift" of this run
    // was logged on landing at 1, so the list begins with "step".
    Frames(2, 0.25);
    EXPECT_EQ(rec.Take(), (Log{"walk:step", "walk:land", "walk done", "walk:lift"}));

    // A forced rebuild empties the track but keeps the recorder's two handlers, so nothing has to
    // be registered again.
    sa->Initialize(true);
    EXPECT_EQ(sa->AnimationState().GetCurrent(0), nullptr);
    EXPECT_EQ(sa->AnimationState().handlerCount(), 2u);
    sa->set_AnimationName("blink");
    Frames(1, 0.25);  // at twice the speed: one run
    EXPECT_EQ(rec.Take(), (Log{"blink done"}));
}

}  // namespace
