// What both back ends keep alike: play ids, mutes, ducking, the mutex rule, loops, finish
// actions and the safety of the per-frame walk.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "audio/support/BackEnds.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/events/EventSystemListener.h"
#include "engine/render/Camera.h"
#include "support/LogCapture.h"

using namespace kelm;
using engine::LogLevel;

namespace {

// One set of tests runs against two back ends, so that a caller may swap one for the other without
// noticing. The type parameter B is a small adapter that names the back end and player classes and
// gives access to their internals; the tests call the public methods directly and use B for the
// rest. A back end moves only when its LateUpdate is called, so Run steps the engine and then the
// back end in each frame. Player pool and id counter belong to B, not to one back end object, and
// carry over between tests.
template <typename B>
class BackEndContractTest : public test::AudioContentTest {
protected:
    using Extend = typename B::Extend;
    using Player = typename B::Player;

    void SetUp() override {
        test::AudioContentTest::SetUp();
        if (HasFatalFailure()) return;
        root = Make("AudioRoot");
        extend = std::make_shared<Extend>();
        B::Init(*extend, root->transform());
    }
    // Frames of 1/100 s; the extend's step runs in each, as its owner would call it.
    void Run(double seconds) {
        // Rounds to the nearest whole frame, so that 0.45 s gives 45 frames whichever way the
        // product falls.
        const int n = static_cast<int>(seconds * 100 + 0.5);
        for (int i = 0; i < n; ++i) {
            // The engine moves first, so the back end sees the sounds that ended in this very
            // frame.
            Step(0.01);
            extend->LateUpdate(0.01f, 0.0f);
        }
    }
    Player* Music() { return B::Music(*extend); }

    engine::GameObject* root = nullptr;
    std::shared_ptr<Extend> extend;
};

using BackEnds = ::testing::Types<test::EventBackEnd, test::ClipBackEnd>;
class Names {
public:
    // Gives the two runs readable names in the test output. A third back end would need a branch
    // of its own here, as everything but the event type is called Clip.
    template <typename T>
    static std::string GetName(int) {
        return std::is_same_v<T, test::EventBackEnd> ? "Event" : "Clip";
    }
};
TYPED_TEST_SUITE(BackEndContractTest, BackEnds, Names);

TYPED_TEST(BackEndContractTest, PlayIdsStartAtOneCountOnAndWrapPastZero) {
    using B = TypeParam;
    B::Counter() = 0;  // as when the process starts
    // The fixture is a template, so its members belong to a dependent base class and are found
    // only through this->. The same goes for the other typed tests.
    auto& e = *this->extend;
    const int32_t music = e.PlayMusic(B::kMusic, true, 0.0f);
    EXPECT_EQ(music, 1);
    EXPECT_EQ(e.PlaySound(B::kClick, false, false), 2);
    EXPECT_EQ(e.PlayMusic(B::kMusic, true, 0.0f), 3);  // the same music player, a new id
    this->Run(0.05);
    // The player that had id 1 now plays under id 3. Stopping by the old id must miss it, or a
    // late stop would silence the newer music.
    e.StopMusic(music);  // an old id stops nothing
    EXPECT_TRUE(B::Sounding(this->Music()));

    // The next id after the largest value is the smallest one, and the count goes on through the
    // negative numbers. From -1 it would come to 0, which is passed over, giving 1.
    B::Counter() = INT32_MAX;
    EXPECT_EQ(e.PlaySound(B::kClick, false, false), INT32_MIN);
    B::Counter() = -1;
    EXPECT_EQ(e.PlaySound(B::kClick, false, false), 1);  // 0 is no play's id
}

TYPED_TEST(BackEndContractTest, MusicPlayersAreTheirOwnAndVolumesAreKeptAsSet) {
    using B = TypeParam;
    auto& e = *this->extend;
    int ends = 0;
    const int32_t sound = e.PlaySound(B::kClick, false, false);
    B::SetFinish(B::Listed(e, sound), [&] { ++ends; });
    this->Run(0.3);
    EXPECT_EQ(ends, 1);
    // Frees the ended sound's player, which puts it within reach of the music play that follows.
    // The old finish action is still a danger at that point, hence the second check of ends.
    e.CleanAudios();
    e.PlayMusic(B::kClick, false, 0.0f);  // takes the free player the sound had
    this->Run(0.3);
    EXPECT_EQ(ends, 1) << "a music play clears the player's old finish action";
    const int32_t next = e.PlaySound(B::kClick, false, false);
    EXPECT_NE(B::Listed(e, next), this->Music()) << "the music player, though free, is not handed out";

    // Unlike the clip manager, a back end does not clamp: -0.5 is read back unchanged from both
    // the back end and the player.
    e.set_MusicVolume(-0.5f);  // plays as silence, kept as written
    EXPECT_FLOAT_EQ(e.MusicVolume(), -0.5f);
    EXPECT_FLOAT_EQ(B::Volume(this->Music()), -0.5f);
}

// A mute saves the current volume and sets 0, and lifting it restores what was saved. Two mutes in
// a row are the hard case: saving again would store the 0, and the later unmute would bring back
// silence instead of 0.8.
TYPED_TEST(BackEndContractTest, MutesActOnRealChangesWithOrWithoutAPlayer) {
    using B = TypeParam;
    struct Case {
        const char* name;
        bool playFirst;
        std::vector<bool> mutes;  // written in order
        float volume;             // MusicVolume after them
    } cases[] = {
        {"on, then off: restored", true, {true, false}, 0.8f},
        {"on alone", true, {true}, 0.0f},
        {"off with no mute before: unchanged", true, {false}, 0.8f},
        {"on twice, then off: the first saved volume", true, {true, true, false}, 0.8f},
        {"on before any player: applies", false, {true}, 0.0f},
        {"on and off before any player", false, {true, false}, 0.8f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new back end for each case, since a mute left on by one would change the result of the
        // next.
        auto e = std::make_shared<typename B::Extend>();
        B::Init(*e, this->root->transform());
        e->set_MusicVolume(0.8f);
        e->set_SoundVolume(0.8f);
        if (c.playFirst) {
            e->PlayMusic(B::kMusic, true, 0.0f);
            e->PlaySound(B::kLong, false, false);
        }
        for (bool m : c.mutes) {
            e->set_MusicMute(m);
            e->set_SoundMute(m);
        }
        EXPECT_FLOAT_EQ(e->MusicVolume(), c.volume);
        EXPECT_FLOAT_EQ(e->SoundVolume(), c.volume);
        // A later play takes the volume the mutes left.
        const int32_t id = e->PlaySound(B::kClick, false, false);
        // Playing after the mutes shows that the volume belongs to the back end and is handed to
        // new plays, not just written to players that were there at the time.
        e->PlayMusic(B::kMusic, true, 0.0f);
        EXPECT_FLOAT_EQ(B::Volume(B::Music(*e)), c.volume);
        EXPECT_FLOAT_EQ(B::Volume(B::Listed(*e, id)), c.volume);
        e->CleanAudios();
    }
}

// Ducking subtracts 0.4 from the volume in force: 1.0 gives 0.6, and 0.9 gives 0.5, where a factor
// of 0.6 would give 0.54. A volume set in between replaces the ducked one, and the end of the
// first ducking sound restores the latest setting, not the 1.0 from before.
TYPED_TEST(BackEndContractTest, DuckingHoldsUntilTheFirstDuckingSoundEnds) {
    using B = TypeParam;
    auto& e = *this->extend;
    e.PlayMusic(B::kMusic, true, 0.0f);
    e.PlaySound(B::kClick, true, false);
    EXPECT_FLOAT_EQ(B::Volume(this->Music()), 0.6f);
    this->Run(0.05);
    e.PlaySound(B::kLong, true, false);  // overlaps the first
    e.set_MusicVolume(0.9f);             // applies at once, also while ducked
    EXPECT_FLOAT_EQ(B::Volume(this->Music()), 0.9f);
    e.PlaySound(B::kLong, true, false);
    EXPECT_FLOAT_EQ(B::Volume(this->Music()), 0.5f);
    this->Run(0.1);  // the click has ended: full volume, though the others still play
    EXPECT_FLOAT_EQ(B::Volume(this->Music()), 0.9f);

    // The restore holds its back end weakly: a back end gone meanwhile is left alone.
    e.PlaySound(B::kClick, true, false);
    auto other = std::make_shared<typename B::Extend>();  // steps the shared pool on
    // Drops the last owner of the first back end, so the reference e is dead from here on. If the
    // restore kept a plain pointer, the click ending in the next run would write to a destroyed
    // object.
    this->extend = other;
    this->Run(0.2);
}

TYPED_TEST(BackEndContractTest, TheMutexStopsRunningSoundsOfExactlyThatPath) {
    using B = TypeParam;
    auto& e = *this->extend;
    int ends = 0;
    const int32_t first = e.PlaySound(B::kLong, false, false);
    const int32_t other = e.PlaySound(B::kClick, false, false);
    B::SetFinish(B::Listed(e, first), [&] { ++ends; });
    this->Run(0.03);
    std::string upper = B::kLong;
    // Changes the case of a single letter near the end, leaving length and all other characters
    // alone, to show that paths are compared exactly.
    upper[upper.size() - 3] = static_cast<char>(std::toupper(upper[upper.size() - 3]));
    e.StopCurPlaySound(upper);  // differs in case: nothing stops
    EXPECT_TRUE(B::Sounding(B::Listed(e, first)));
    // The last argument turns on the mutex: the running sound with this path is stopped first and
    // its finish action runs, which is the one end counted. The click has another path and plays
    // on.
    const int32_t second = e.PlaySound(B::kLong, false, true);
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(B::Listed(e, second));
    EXPECT_TRUE(B::Sounding(B::Listed(e, other)));
}

TYPED_TEST(BackEndContractTest, FinishActionsRunOncePerPlayAndOncePerLoop) {
    using B = TypeParam;
    auto& e = *this->extend;
    int oneShot = 0, loops = 0;
    const int32_t id = e.PlaySound(B::kClick, false, false);
    B::SetFinish(B::Listed(e, id), [&] { ++oneShot; });
    this->Run(0.3);
    EXPECT_EQ(oneShot, 1);
    // StopSound returns false for an id that is no longer listed, so a caller may stop a sound
    // without knowing whether it has ended.
    EXPECT_FALSE(e.StopSound(id)) << "an ended sound has left the list";
    e.StopAllSound();
    EXPECT_EQ(oneShot, 1);

    e.PlayMusic(B::kClick, true, 0.0f);
    B::SetFinish(this->Music(), [&] { ++loops; });
    this->Run(0.45);
    // Each pass of the loop runs the action. The range leaves room for where the frames fall, as
    // an end is noticed in a step and not between two.
    EXPECT_GE(loops, 3);
    EXPECT_LE(loops, 4);
    EXPECT_TRUE(B::Sounding(this->Music()) || !B::Music(e)->IsFree()) << "a loop plays on";
    const int before = loops;
    e.StopAllMusic();
    e.StopAllMusic();
    // The first stop cuts the current pass short and runs its action. The second finds nothing
    // playing and adds nothing.
    EXPECT_EQ(loops, before + 1) << "the stop ends the current pass once";
}

TYPED_TEST(BackEndContractTest, StopAllRunsEachListedSoundsActionOnceAndStopsTheRest) {
    using B = TypeParam;
    auto& e = *this->extend;
    int ends = 0;
    std::vector<int32_t> ids;
    for (int i = 0; i < 3; ++i) {
        ids.push_back(e.PlaySound(B::kLong, false, false));
        B::SetFinish(B::Listed(e, ids.back()), [&] { ++ends; });
    }
    this->Run(0.05);
    EXPECT_EQ(e.soundCaches.size(), 3u) << "each player listed once";
    e.StopAllSound();
    // The second call must not run the actions again, so the total stays at three for three
    // sounds.
    e.StopAllSound();
    EXPECT_EQ(ends, 3);
    // A stopped player may have left the list or still be in it, so the null check comes before
    // the question whether it sounds.
    for (int32_t id : ids) EXPECT_FALSE(B::Listed(e, id) && B::Sounding(B::Listed(e, id)));
}

// The three clicks end together, so their actions run while the back end walks its list. The first
// adds a sound to that list, the second throws, and the third can count only if the walk gets past
// both.
TYPED_TEST(BackEndContractTest, TheWalkSurvivesActionsThatPlayRaiseOrRelease) {
    using B = TypeParam;
    auto& e = *this->extend;
    int later = 0;
    const int32_t a = e.PlaySound(B::kClick, false, false);
    const int32_t b = e.PlaySound(B::kClick, false, false);
    const int32_t c = e.PlaySound(B::kClick, false, false);
    B::SetFinish(B::Listed(e, a), [&] { e.PlaySound(B::kClick, false, false); });
    B::SetFinish(B::Listed(e, b), [] { throw std::runtime_error("boom"); });
    B::SetFinish(B::Listed(e, c), [&] { ++later; });
    test::LogCapture log;
    this->Run(0.3);
    EXPECT_EQ(later, 1) << "a raising action is logged and the walk goes on";
    EXPECT_EQ(log.Count(LogLevel::Error, "a finish action failed: boom"), 1u);

    e.PlaySound(B::kClick, false, false);
    // The hardest case: the action empties the back end from inside its own walk. The pool must be
    // empty afterwards, and the walk may not touch the players it had still to visit.
    B::SetFinish(B::Listed(e, e.PlaySound(B::kClick, false, false)), [&] { e.Release(); });
    this->Run(0.3);
    EXPECT_EQ(B::Pooled(), 0u);
    e.PlaySound(B::kClick, false, false);  // a released back end plays on new players
    this->Run(0.3);
}

// Release differs from a stop: StopAllSound runs the finish actions, while here both counters of
// ends stay at 0 for the music as well as the sound.
TYPED_TEST(BackEndContractTest, ReleaseDestroysThePlayersWithoutTheirActions) {
    using B = TypeParam;
    auto& e = *this->extend;
    int ends = 0;
    e.PlayMusic(B::kMusic, true, 0.0f);
    B::SetFinish(this->Music(), [&] { ++ends; });
    B::SetFinish(B::Listed(e, e.PlaySound(B::kLong, false, false)), [&] { ++ends; });
    this->Run(0.05);
    e.Release();
    // The destroyed players leave the scene by the end of a frame, so one has to run before the
    // children are counted.
    this->Step();
    EXPECT_EQ(ends, 0);
    EXPECT_EQ(B::Pooled(), 0u);
    EXPECT_EQ(this->root->transform()->childCount(), 0);
}

TYPED_TEST(BackEndContractTest, InitPutsItsOwnListenerOnTheMainCamera) {
    using B = TypeParam;
    auto* camera = this->Make("Camera");
    camera->set_tag("MainCamera");
    camera->template AddComponent<engine::Camera>();
    camera->template AddComponent<engine::AudioListener>();
    camera->template AddComponent<engine::EventSystemListener>();
    // Init has already run in SetUp, before this camera was made, so it is called again to find
    // it. The camera carries both kinds of listener, and the one that does not belong to the back
    // end must be gone.
    B::Init(*this->extend, this->root->transform());
    const bool event = std::is_same_v<B, test::EventBackEnd>;
    EXPECT_EQ(camera->template GetComponent<engine::EventSystemListener>() != nullptr, event);
    EXPECT_EQ(camera->template GetComponent<engine::AudioListener>() != nullptr, !event);
}

}  // namespace
