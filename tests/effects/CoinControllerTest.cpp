/*
 * Follows a single coin through its life on stepped time: it drops, bounces, waits for a trigger
 * or rests briefly, rises, pauses, sinks, flies to its target and is deactivated into the pool.
 * The tests advance the fixture's world by chosen frame lengths and read the coin's state between
 * frames, so the expected times depend on those lengths. Other cases cover reuse after pooling, a
 * lost target, the trail, the log texts and the spin. Waits for a state carry a time limit, so a
 * stuck coin fails its test instead of hanging it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "effects/CoinController.h"
#include "effects/support/CoinTest.h"
#include "engine/assets/Material.h"
#include "engine/core/World.h"
#include "engine/render/TrailRenderer.h"
#include "support/LogCapture.h"

namespace kelm::test {
namespace {

using effects::CoinController;
using engine::LogLevel;
using engine::Vector3;
using State = CoinController::CoinState;

// Flight speed after a given time of flight, with the acceleration curve's fixed points.
TEST_F(CoinTest, FlightSpeedFollowsTheAccelerationCurveAndNeverPassesTheMaximum) {
    // The target is 2000 units away because the coin must stay in flight for all 40 frames: two
    // seconds at the top speed of 80 cover at most 160 units.
    auto* coin = MakeCoin(Vector3(0, 0, 0), true, Target(Vector3(0, 0, 2000)));
    coin->TriggerCollection();
    ASSERT_TRUE(RunUntil([&] { return InFlight(coin); }, 0.01, 10));
    EXPECT_FLOAT_EQ(coin->CurrentCollectSpeed(), 20.0f);

    struct Row {
        int frames;  // of 0.05 s
        float speed;
    };
    // Frame counts are totals since the flight began. The last two rows show the speed level off:
    // it is 80 after 0.6 s and still 80 after 2 s.
    const Row rows[] = {{6, 23.75f}, {9, 49.7f}, {10, 62.2f}, {12, 80.0f}, {40, 80.0f}};
    int done = 0;
    for (const Row& row : rows) {
        // Stepping only the difference lets one flight serve every row: 6, 3, 1, 2 and 28 frames.
        // The rows must therefore stay in ascending order.
        Frames(row.frames - done, 0.05);
        done = row.frames;
        EXPECT_NEAR(coin->CurrentCollectSpeed(), row.speed, 0.1f) << "after " << row.frames * 0.05 << " s of flight";
        EXPECT_LE(coin->CurrentCollectSpeed(), 80.0f);
    }
    EXPECT_TRUE(coin->gameObject()->activeSelf());
}

// The reach is 2 units and the boundary counts as outside, so a coin at exactly 2.0 flies on while
// one at 1.999 is deactivated.
TEST_F(CoinTest, ArrivalNeedsADistanceStrictlyBelowTheReach) {
    struct Row {
        float distance;
        bool arrives;
    };
    for (const Row row : {Row{2.0f, false}, Row{2.5f, false}, Row{1.999f, true}, Row{0.0f, true}}) {
        // The target starts 500 units off so that the coin cannot arrive before the test places
        // both by hand.
        auto* target = Target(Vector3(0, 0, 500));
        auto* coin = MakeCoin(Vector3(0, 0, 0), true, target);
        coin->TriggerCollection();
        ASSERT_TRUE(RunUntil([&] { return InFlight(coin); }, 0.01, 10));
        // Frozen time: the coin does not move, only the reach test runs.
        world->time().set_timeScale(0.0f);
        coin->transform()->set_position(Vector3(0, 0, 0));
        target->set_position(Vector3(row.distance, 0, 0));
        Step(0.02);
        EXPECT_EQ(!coin->gameObject()->activeSelf(), row.arrives) << "at " << row.distance;
        // The rows share one world, and the next row's wait for flight would never end with time
        // still frozen.
        world->time().set_timeScale(1.0f);
        engine::DestroyImmediate(coin->gameObject());
        engine::DestroyImmediate(target->gameObject());
    }
}

TEST_F(CoinTest, DropsForAQuarterSecondThenShowsTwoShrinkingBounces) {
    auto* coin = MakeCoin(Vector3(0, 10, 0), true, Target(Vector3(0, 0, 50)));
    const Vector3 ground = coin->GroundPosition();
    // With no landing point given, the ground lies 2 units below the start, so 10 becomes 8, while
    // x and z may each shift by up to 2.
    EXPECT_NEAR(ground.y, 8.0f, 1e-5f);
    EXPECT_LE(std::fabs(ground.x), 2.0f);
    EXPECT_LE(std::fabs(ground.z), 2.0f);

    // Millisecond steps keep the error of the measured times within the tolerances of a few
    // milliseconds below.
    const double dt = 0.001;
    double t = 0;
    float highest = 0;
    struct Bounce {
        int index;
        float height;
        float duration;
    };
    // Each bounce has a fifth of the previous height, and the duration shrinks with the square
    // root of the height: 0.1 × √0.2 ≈ 0.0447 s. By the same rule the third height is 0.2 / 5 =
    // 0.04.
    const Bounce bounces[] = {{1, 1.0f, 0.1f}, {2, 0.2f, 0.0447f}};
    for (const Bounce& b : bounces) {
        // The elapsed time carries over between the two passes, so after the loop it marks the
        // start of the second bounce.
        while (!(coin->IsBouncing() && coin->CurrentBounceIndex() == b.index) && t < 2) {
            Step(dt);
            t += dt;
        }
        EXPECT_FLOAT_EQ(coin->CurrentBounceHeight(), b.height);
        EXPECT_NEAR(coin->BounceDuration(), b.duration, 1e-4f);
    }
    EXPECT_NEAR(t, 0.25 + 0.1, 0.003) << "the second bounce starts after the drop and the first bounce";
    // Sampling begins with the second bounce, which keeps the first one's height of 1.0 out of the
    // maximum.
    while (coin->IsBouncing() && t < 2) {
        highest = std::max(highest, coin->transform()->position().y - ground.y);
        Step(dt);
        t += dt;
    }
    EXPECT_TRUE(coin->IsWaitingForCollection());
    EXPECT_NEAR(t, 0.25 + 0.1 + 0.0447, 0.004);
    EXPECT_NEAR(highest, 0.2f, 0.01f) << "the third bounce (0.04) is never shown";
    // The index has already moved on to the third bounce when the coin begins to wait, so it
    // exceeds the number of bounces played by one.
    EXPECT_EQ(coin->CurrentBounceIndex(), 3);
}

TEST_F(CoinTest, AnAutomaticCoinRestsOnItsLandingPointBeforeItRises) {
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        // A fixed seed makes each draw repeatable, so a failure can be traced to the seed named in
        // the message, while twelve seeds sample different delays.
        engine::Random::Shared().InitState(seed);
        auto* coin = MakeCoin(Vector3(0, 5, 0), false, Target(Vector3(30, 0, 0)));
        ASSERT_TRUE(RunUntil([&] { return coin->IsCollecting(); }, 0.01, 2));
        const float delay = coin->CollectDelayTimer();
        EXPECT_GE(delay, 0.3f);
        EXPECT_LE(delay, 0.5f);
        const Vector3 rest = coin->transform()->position();
        EXPECT_EQ(rest, coin->GroundPosition());
        // The cast rounds down, so this stops 0.02 to 0.03 s before the delay ends. For a delay of
        // 0.405 s it runs 38 frames, or 0.38 s; the four frames that follow reach 0.42 s, just
        // past the end.
        Frames(static_cast<int>((delay - 0.02f) / 0.01f), 0.01);
        EXPECT_EQ(coin->transform()->position(), rest) << "still resting, seed " << seed;
        Frames(4, 0.01);
        EXPECT_GT(coin->transform()->position().y, rest.y) << "rising, seed " << seed;
        engine::DestroyImmediate(coin->gameObject());
    }
}

TEST_F(CoinTest, ATriggeredCoinRisesAtOnceThenPausesAndSinksAFifthOfTheRise) {
    auto* coin = MakeCoin(Vector3(0, 5, 0), true, Target(Vector3(0, 0, 80)));
    ASSERT_TRUE(RunUntil([&] { return coin->IsWaitingForCollection(); }, 0.01, 2));
    const Vector3 from = coin->transform()->position();
    coin->TriggerCollection();
    // The rest of 0.3 to 0.5 s belongs to automatic coins. A trigger sets the delay to zero, which
    // is why a single frame is enough to see the coin rise.
    EXPECT_EQ(coin->CollectDelayTimer(), 0.0f);
    Step(0.01);
    EXPECT_GT(coin->transform()->position().y, from.y);

    ASSERT_TRUE(RunUntil([&] { return coin->IsInPause(); }, 0.01, 5));
    const float rise = coin->UpwardDistance();
    EXPECT_GE(rise, 4.0f);
    EXPECT_LE(rise, 6.0f);
    // Exact equality is intended: the coin is placed on its goal when the rise ends, not merely
    // near it.
    EXPECT_EQ(coin->transform()->position(), coin->RandomMoveTarget());
    EXPECT_NEAR(coin->RandomMoveTarget().y - from.y, rise, 1e-4f);

    ASSERT_TRUE(RunUntil([&] { return coin->IsSlowFalling(); }, 0.01, 1));
    // Read on the frame that enters the sink, before the coin has moved down; a later reading
    // would make the measured depth too small.
    const float top = coin->transform()->position().y;
    double sinking = 0;
    while (coin->IsSlowFalling() && sinking < 5) {
        Step(0.01);
        sinking += 0.01;
    }
    // A rise of 5 gives a sink of 1 unit, which takes about 0.45 s: 0.5 s at full length, less
    // 0.05 s for the final 0.1.
    EXPECT_NEAR(top - coin->FallTargetPosition().y, rise / 5.0f, 1e-4f);
    EXPECT_EQ(coin->transform()->position(), coin->FallTargetPosition());
    // At 2 units per second, less the last 0.1 that ends the sink.
    EXPECT_NEAR(sinking, (rise / 5.0f) / 2.0f, 0.07);
}

TEST_F(CoinTest, AWaitingCoinLogsAtEveryFifthSecondButNotAtTheStart) {
    LogCapture log;
    auto* coin = MakeCoin(Vector3(0, 5, 0), true, Target(Vector3(0, 0, 80)));
    ASSERT_TRUE(RunUntil([&] { return coin->IsWaitingForCollection(); }, 0.25, 2));
    // A quarter second is exact in binary, so the waiting time lands on 5, 10 and 15 without
    // rounding drift. The run stops before 20, hence three lines.
    Frames(70, 0.25);  // 17.5 s of waiting
    EXPECT_EQ(log.Count(LogLevel::Info, "正在等待收集中"), 3u);
    EXPECT_TRUE(log.Contains("金币 coin 正在等待收集中... (等待时间: 5.0s)"));
    EXPECT_TRUE(log.Contains("(等待时间: 10.0s)"));
    EXPECT_TRUE(log.Contains("(等待时间: 15.0s)"));
    EXPECT_TRUE(coin->IsWaitingForCollection()) << "no time-out";
}

TEST_F(CoinTest, ATriggerWithoutALiveTargetWarnsAndTheCoinKeepsWaiting) {
    LogCapture log;
    auto* target = Target(Vector3(0, 0, 80));
    auto* coin = MakeCoin(Vector3(0, 5, 0), true, target);
    ASSERT_TRUE(RunUntil([&] { return coin->IsWaitingForCollection(); }, 0.05, 2));
    // Destroying the object leaves the coin with a reference to a dead target, which it must treat
    // like having none: it refuses the trigger and does not change state.
    engine::DestroyImmediate(target->gameObject());
    coin->TriggerCollection();
    EXPECT_EQ(log.Count(LogLevel::Warning, "金币 coin 没有设置收集目标，无法触发收集"), 1u);
    EXPECT_TRUE(coin->IsWaitingForCollection());
    const float before = coin->transform()->position().y;
    Frames(10, 0.1);
    EXPECT_TRUE(coin->IsWaitingForCollection());
    EXPECT_NE(coin->transform()->position().y, before) << "still bobbing";
}

TEST_F(CoinTest, ATriggerOnAPooledCoinChangesOnlyItsFieldsUntilItsNextEnabling) {
    auto* coin = MakeCoin(Vector3(0, 5, 0), false, Target(Vector3(0, 0, 10)));
    ASSERT_TRUE(RunUntil([&] { return !coin->gameObject()->activeSelf(); }, 0.02, 10)) << "arrived and pooled";
    EXPECT_EQ(coin->StartPosition(), Vector3(0.0f)) << "the pool clears the spawn's points";
    const Vector3 parked = coin->transform()->position();
    // The fields change at once, but an inactive object gets no updates, so nothing moves the
    // coin. Enabling it then starts a fresh drop and discards the collection state set here.
    coin->TriggerCollection();
    EXPECT_TRUE(coin->IsCollecting());
    EXPECT_TRUE(coin->IsDoingRandomMove());
    Frames(20, 0.05);
    EXPECT_EQ(coin->transform()->position(), parked);
    coin->gameObject()->SetActive(true);
    EXPECT_TRUE(coin->IsDropping());
    EXPECT_FALSE(coin->IsDoingRandomMove());
}

// At any frame rate a step stops at its goal, so rise, sink and flight all end.
TEST_F(CoinTest, ACoinReachesAMovingTargetAtFiveTwentyAndSixtyFramesPerSecond) {
    // Low rates are the hard case: at 5 frames per second and the top speed of 80, one step could
    // cover 16 units and leap over a reach of 2. The moving target also shows that the goal is
    // read again during the flight.
    for (int fps : {5, 20, 60}) {
        auto* target = Target(Vector3(20, 0, 0));
        auto* coin = MakeCoin(Vector3(0, 5, 0), false, target);
        const double dt = 1.0 / fps;
        double t = 0;
        while (coin->gameObject()->activeSelf() && t < 20) {
            target->set_position(target->position() + Vector3(1, 0, 0) * static_cast<float>(dt));
            Step(dt);
            t += dt;
        }
        EXPECT_FALSE(coin->gameObject()->activeSelf()) << fps << " fps";
        EXPECT_LT(t, 5.0) << fps << " fps";
        engine::DestroyImmediate(target->gameObject());
    }
}

TEST_F(CoinTest, ATargetDestroyedDuringTheCollectionCountsAsArrival) {
    auto* target = Target(Vector3(0, 0, 200));
    // At 200 units the coin cannot have arrived by itself, so its deactivation below can only come
    // from losing the target.
    auto* coin = MakeCoin(Vector3(0, 5, 0), true, target);
    coin->TriggerCollection();
    ASSERT_TRUE(RunUntil([&] { return InFlight(coin); }, 0.02, 10));
    Step(0.02);
    engine::DestroyImmediate(target->gameObject());
    Step(0.02);
    EXPECT_FALSE(coin->gameObject()->activeSelf());
}

TEST_F(CoinTest, StartAndLandingPointsBelongToOneSpawn) {
    LogCapture log;
    auto* coin = MakeCoin(Vector3(1, 5, 1), false, Target(Vector3(0, 0, 10)));
    EXPECT_EQ(coin->StartPosition(), Vector3(1, 5, 1));
    EXPECT_EQ(log.Count(LogLevel::Info, "使用默认地面位置计算"), 1u);
    ASSERT_TRUE(RunUntil([&] { return !coin->gameObject()->activeSelf(); }, 0.02, 10));

    // Reused without points: drops from where it is now placed, to a new default landing point.
    coin->transform()->set_position(Vector3(-4, 9, 3));
    // The pool cleared the first spawn's points on arrival, so enabling takes the current position
    // as the start and draws a landing point 2 below it: 9 becomes 7.
    coin->gameObject()->SetActive(true);
    EXPECT_EQ(coin->StartPosition(), Vector3(-4, 9, 3));
    EXPECT_NEAR(coin->GroundPosition().y, 7.0f, 1e-5f);
    EXPECT_LE(std::fabs(coin->GroundPosition().x + 4.0f), 2.0f);
    EXPECT_EQ(log.Count(LogLevel::Info, "使用默认地面位置计算"), 2u);

    // Points set before the enabling are kept; no default landing point is drawn.
    coin->gameObject()->SetActive(false);
    // The coin was switched off directly here and not through the pool, so the test clears the old
    // points itself before setting new ones.
    coin->ClearPositions();
    coin->SetPositions(Vector3(3, 3, 3), Vector3(3, 0, 3));
    // The sideways shift is drawn when the points are set, so the landing point can be read before
    // enabling. Enabling must not draw again, or the coin would land elsewhere than recorded here.
    // The given height stays exact.
    const Vector3 landing = coin->GroundPosition();
    EXPECT_LE(std::fabs(landing.x - 3.0f), 2.0f);
    EXPECT_EQ(landing.y, 0.0f);
    coin->gameObject()->SetActive(true);
    EXPECT_EQ(coin->StartPosition(), Vector3(3, 3, 3));
    EXPECT_EQ(coin->GroundPosition(), landing);
    EXPECT_EQ(log.Count(LogLevel::Info, "使用默认地面位置计算"), 2u);
}

TEST_F(CoinTest, TheTrailIsSetUpOnceOffUntilCollectingAndDrawsWithTheContentShader) {
    struct Row {
        bool registered;
        const char* shader;
        size_t warnings;
    };
    for (const Row row : {Row{true, "Custom/TrailShader", 0}, Row{false, "Sprites/Default", 1}}) {
        // The shader registry outlasts a coin, so each row empties it first; otherwise the shader
        // from the first row would hide the fallback in the second.
        engine::Shader::UnregisterAll();
        if (row.registered) engine::Shader::Register("Custom/TrailShader");
        LogCapture log;
        auto* coin = MakeCoin(Vector3(0, 5, 0), false, Target(Vector3(0, 0, 30)));
        engine::TrailRenderer* trail = coin->Trail();
        ASSERT_NE(trail, nullptr);
        EXPECT_EQ(trail->gameObject()->name(), "TrailPoint");
        EXPECT_EQ(trail->transform()->localPosition(), Vector3(0, -0.3f, 0));
        EXPECT_FLOAT_EQ(trail->time(), 0.15f);
        EXPECT_FLOAT_EQ(trail->startWidth(), 0.35f);
        EXPECT_FLOAT_EQ(trail->endWidth(), 0.175f);
        EXPECT_EQ(trail->startColor(), engine::Color(1, 1, 0.6f, 0.8f));
        EXPECT_EQ(trail->endColor(), engine::Color(1, 1, 0.6f, 0));
        EXPECT_EQ(trail->sortingOrder(), -1);
        EXPECT_FALSE(trail->enabled());
        engine::Material* material = coin->TrailMaterial();
        ASSERT_NE(material, nullptr);
        EXPECT_EQ(trail->sharedMaterial(), material);
        EXPECT_EQ(material->shaderName(), row.shader);
        EXPECT_EQ(material->GetColor("_BaseColor"), engine::Color(1, 1, 1, 1));
        EXPECT_EQ(log.Count(LogLevel::Warning, "找不到 Custom/TrailShader，使用备用shader"), row.warnings);

        ASSERT_TRUE(RunUntil([&] { return coin->IsCollecting(); }, 0.02, 2));
        EXPECT_TRUE(trail->enabled());
        ASSERT_TRUE(RunUntil([&] { return !coin->gameObject()->activeSelf(); }, 0.02, 10));
        EXPECT_FALSE(trail->enabled());
        // Pooling empties the trail as well as switching it off, so a reused coin does not draw a
        // line from its old place to its new one.
        EXPECT_EQ(trail->positionCount(), 0);

        // Reused ten times: the same child and the same material.
        for (int i = 0; i < 10; ++i) {
            // Each enabling runs the coin's setup path again. The counts below would grow if that
            // path built another child or material, or logged the shader lookup a second time.
            coin->gameObject()->SetActive(true);
            coin->gameObject()->SetActive(false);
        }
        EXPECT_EQ(coin->Trail(), trail);
        EXPECT_EQ(coin->TrailMaterial(), material);
        EXPECT_EQ(coin->transform()->childCount(), 1);
        EXPECT_EQ(log.Count(LogLevel::Info, "哪儿在调用 Custom/TrailShader"), 1u);
        engine::DestroyImmediate(coin->gameObject());
    }
}

TEST_F(CoinTest, StateChangesAreLoggedWithTheirNames) {
    // The capture must exist before the coin is made, because the collection mode is logged during
    // creation.
    LogCapture log;
    auto* coin = MakeCoin(Vector3(0, 5, 0), true, Target(Vector3(0, 0, 30)));
    ASSERT_TRUE(RunUntil([&] { return coin->IsWaitingForCollection(); }, 0.02, 2));
    EXPECT_TRUE(log.Contains("金币 coin 状态转换: Dropping -> Bouncing (manualCollectMode: True)"));
    EXPECT_TRUE(log.Contains("金币 coin 状态转换: Bouncing -> WaitingForCollection (manualCollectMode: True)"));
    EXPECT_TRUE(log.Contains("金币进入等待收集状态: coin"));
    EXPECT_TRUE(log.Contains("设置金币收集模式: coin, manual = True"));
}

TEST_F(CoinTest, TheCoinSpinsAboutItsVerticalAxisEitherWay) {
    int negative = 0;
    for (int i = 0; i < 20; ++i) {
        auto* coin = MakeCoin(Vector3(0, 5, 0), true, Target(Vector3(0, 0, 30)));
        const float speed = coin->RotationSpeed();
        EXPECT_GE(std::fabs(speed), 30.0f);
        EXPECT_LE(std::fabs(speed), 120.0f);
        if (speed < 0) ++negative;
        Step(0.1);
        const engine::Vector3 forward = coin->transform()->forward();
        EXPECT_NEAR(forward.y, 0.0f, 1e-5f);
        // The angle between two directions has no sign, so it is compared with the absolute speed:
        // 120 degrees per second turns 12 degrees in 0.1 s.
        EXPECT_NEAR(engine::Angle(engine::Vector3(0, 0, 1), forward), std::fabs(speed) * 0.1f, 0.01f);
        engine::DestroyImmediate(coin->gameObject());
    }
    // Both directions have to turn up among the twenty coins; the bounds ask for at least one of
    // each and not for an even split.
    EXPECT_GT(negative, 0);
    EXPECT_LT(negative, 20);
}

}  // namespace
}  // namespace kelm::test
