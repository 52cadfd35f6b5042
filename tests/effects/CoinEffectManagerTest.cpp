/*
 * Checks how bursts take coins from the pool, space them out in time, list them for later
 * collection and put them back. The fixture fills a started pool with coins of known order, and
 * the tests then call the manager and compare coin states, list size, queue length and log lines.
 * Automatic and manual bursts, moving and fixed targets, and given landing points each have their
 * own entry point and log text. Further cases cover an empty pool, destroyed coins, missing
 * targets and coins without a controller.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "effects/CoinController.h"
#include "effects/CoinEffectManager.h"
#include "effects/CoinPool.h"
#include "effects/support/CoinTest.h"
#include "engine/core/World.h"
#include "support/LogCapture.h"

namespace kelm::test {
namespace {

using effects::CoinController;
using effects::CoinEffectManager;
using effects::CoinPool;
using engine::GameObject;
using engine::LogLevel;
using engine::Vector3;

// A started pool holding `n` coins "coin0".."coin<n-1>", in that order.
class SpawnTest : public CoinTest {
protected:
    // Coins are queued inactive and in index order, which later tests rely on to know which coin
    // comes out when. Leaving out the controller yields coins that the spawn code must detect.
    std::vector<GameObject*> FillPool(int n, bool withController = true) {
        CoinPool* pool = CoinPool::Instance();
        Step();  // the pool starts
        std::vector<GameObject*> made;
        for (int i = 0; i < n; ++i) {
            GameObject* go = GameObject::Create("coin" + std::to_string(i));
            go->SetActive(false);
            if (withController) go->AddComponent<CoinController>();
            pool->ReturnCoin(go);
            made.push_back(go);
        }
        return made;
    }
    // The null test comes first because the vector holds raw pointers to objects that a test may
    // already have destroyed.
    static int Active(const std::vector<GameObject*>& coins) {
        int n = 0;
        for (GameObject* c : coins)
            if (!engine::IsNull(c) && c->activeSelf()) ++n;
        return n;
    }
};

TEST_F(SpawnTest, ABurstOfTheDefaultCountTakesATenthOfASecondPerCoinAndEndsAfterTheLastWait) {
    // Twelve coins are more than the default of ten, so the count of ten below comes from the
    // default and not from an emptied pool.
    auto coins = FillPool(12);
    auto* target = Target(Vector3(0, 0, 60));
    LogCapture log;
    // A count of 0 selects the default count, as the logged 数量=10 shows.
    CoinEffectManager::Instance()->SpawnCoinEffect(Vector3(0, 10, 0), target, 0);
    EXPECT_EQ(Active(coins), 1) << "the first coin comes at once";
    EXPECT_TRUE(log.Contains("开始生成金币: 数量=10, 手动模式=False"));
    // One coin every 0.1 s (to the next frame), and the end only after the last coin's wait.
    std::vector<double> enabledAt{world->time().time()};
    double endedAt = -1;
    // The limit of 200 frames allows 2 s, while ten waits of at most 0.11 s need 1.1 s. A negative
    // end time means that the closing log line has not appeared yet.
    for (int frame = 0; frame < 200 && endedAt < 0; ++frame) {
        Step(0.01);
        if (Active(coins) > static_cast<int>(enabledAt.size())) enabledAt.push_back(world->time().time());
        if (log.Contains("生成完毕，手动模式: False, 等待列表数量: 0")) endedAt = world->time().time();
    }
    ASSERT_EQ(enabledAt.size(), 10u);
    // Adding the end time as an eleventh entry lets the same loop check the wait after the last
    // coin.
    enabledAt.push_back(endedAt);
    for (size_t i = 1; i < enabledAt.size(); ++i) {
        EXPECT_GE(enabledAt[i] - enabledAt[i - 1], 0.1 - 1e-6) << i;
        EXPECT_LE(enabledAt[i] - enabledAt[i - 1], 0.11 + 1e-6) << i;
    }
    EXPECT_EQ(Active(coins), 10);
    EXPECT_TRUE(log.Contains("获取到金币: coin0, 激活状态: False"));
    EXPECT_TRUE(log.Contains("找到CoinController组件: coin0"));
    EXPECT_TRUE(log.Contains("激活金币: coin0"));
}

TEST_F(SpawnTest, EveryCoinStartsNearTheDropPointAndComesOutInTheOrderItWentIn) {
    auto coins = FillPool(5);
    CoinEffectManager::Instance()->SpawnCoinEffect(Vector3(3, 10, -2), Vector3(0, 0, 60), 5);
    // After 0.6 s the first coin is well past its drop of 0.25 s. The fifth came out after 0.4 to
    // 0.44 s and has dropped for 0.2 s at most, so the two must be in different states.
    Frames(60, 0.01);
    for (GameObject* go : coins) {
        ASSERT_TRUE(go->activeSelf()) << go->name();
        const Vector3 start = go->GetComponent<CoinController>()->StartPosition();
        EXPECT_LE(std::fabs(start.x - 3.0f), 1.0f);
        // The height is only ever raised, by up to 1, while x and z may shift either way.
        EXPECT_GE(start.y, 10.0f);
        EXPECT_LE(start.y, 11.0f);
        EXPECT_LE(std::fabs(start.z + 2.0f), 1.0f);
    }
    // Out in the order they went in: each later coin started later, so it has dropped less.
    EXPECT_TRUE(coins[0]->GetComponent<CoinController>()->IsBouncing() ||
                !coins[0]->GetComponent<CoinController>()->IsDropping());
    EXPECT_TRUE(coins[4]->GetComponent<CoinController>()->IsDropping());
    CoinPool* pool = CoinPool::Instance();
    // The burst used up all five coins, so these two are alone in the queue and must come out in
    // the order of their return, not by index.
    pool->ReturnCoin(coins[2]);
    pool->ReturnCoin(coins[0]);
    EXPECT_EQ(pool->GetCoin(), coins[2]);
    EXPECT_EQ(pool->GetCoin(), coins[0]);
}

TEST_F(SpawnTest, TheTransformEntryPointsRefuseAMissingTransform) {
    auto coins = FillPool(3);
    auto* m = CoinEffectManager::Instance();
    struct Row {
        std::function<void()> call;
        const char* error;
    };
    // Each entry point names itself in its error, so the rows also check that a failure points to
    // the right call.
    const Row rows[] = {
        {[&] { m->SpawnCoinEffect(Vector3(0), nullptr, 3); },
         "CoinEffectManager.SpawnCoinEffect: collectTransform 不能为 null"},
        {[&] { m->SpawnCoinEffectManual(Vector3(0), nullptr, 3); },
         "CoinEffectManager.SpawnCoinEffectManual: collectTransform 不能为 null"},
        {[&] { m->SpawnCoinEffectWithGroundPos(Vector3(0), Vector3(0), nullptr, 3, true); },
         "CoinEffectManager.SpawnCoinEffectWithGroundPos: collectTransform 不能为 null"},
    };
    for (const Row& row : rows) {
        LogCapture log;
        row.call();
        // A burst would release its first coin at once and the others within this second, so a
        // partly refused call would show up below.
        Frames(10, 0.1);
        EXPECT_EQ(log.Count(LogLevel::Error, row.error), 1u);
        EXPECT_EQ(Active(coins), 0);
        EXPECT_FALSE(log.Contains("生成"));
    }
}

TEST_F(SpawnTest, AManualBurstTowardAFixedPointOutlivesItsTargetsAndTheTriggerStillEmptiesTheList) {
    auto coins = FillPool(3);
    auto* m = CoinEffectManager::Instance();
    LogCapture log;
    // A fixed point has no transform to follow, so the manager creates temporary target objects as
    // its own children. They live for a limited time, which a manual coin can outlast.
    m->SpawnCoinEffectManual(Vector3(0, 10, 0), Vector3(0, 0, 60), 3);
    EXPECT_TRUE(log.Contains("添加金币到等待列表: coin0, 当前等待数量: 1"));
    Frames(30, 0.1);
    EXPECT_TRUE(log.Contains("生成完毕，手动模式: True, 等待列表数量: 3"));
    EXPECT_EQ(m->GetWaitingCoinsCount(), 3);
    EXPECT_TRUE(log.Contains("等待列表状态: 总数=3, 实际等待中=3"));
    Frames(30, 0.1);  // 6 s: every "CollectTarget" is gone
    EXPECT_EQ(m->transform()->childCount(), 0);
    // Every coin refuses because its target is gone, yet each still counts as triggered and the
    // list is emptied. The logged total is therefore the number of coins asked, not the number
    // that set off.
    m->TriggerAllWaitingCoinsCollection();
    EXPECT_EQ(log.Count(LogLevel::Warning, "没有设置收集目标，无法触发收集"), 3u);
    EXPECT_TRUE(log.Contains("金币状态统计 - 等待中: 3, 掉落中: 0, 弹跳中: 0, 收集中: 0, 其他: 0"));
    EXPECT_TRUE(log.Contains("强制触发了 3 个金币收集，等待列表已清空"));
    EXPECT_TRUE(m->WaitingCoins().empty());
    // Kept: the coins wait on, active and no longer listed.
    Frames(10, 0.1);
    EXPECT_EQ(Active(coins), 3);
    for (GameObject* go : coins) EXPECT_TRUE(go->GetComponent<CoinController>()->IsWaitingForCollection());
}

TEST_F(SpawnTest, ALandingPointBurstListsAutomaticCoinsWhichLeaveTheListWhenTheyArrive) {
    auto coins = FillPool(4);
    auto* target = Target(Vector3(0, 0, 15));
    auto* m = CoinEffectManager::Instance();
    LogCapture log;
    m->SpawnCoinEffectWithGroundPos(Vector3(0, 10, 0), Vector3(5, 0, 5), target, 4, false);
    EXPECT_TRUE(
        log.Contains("开始生成金币（指定地面位置）: 数量=4, 手动模式=False, 起始位置=(0.00, 10.00, 0.00), "
                     "地面位置=(5.00, 0.00, 5.00)"));
    EXPECT_TRUE(log.Contains("添加金币到等待列表: coin0, 当前等待数量: 1, 模式: 自动跟踪"));
    // Two frames in, only the first coin is out, so the list must hold exactly one entry.
    Frames(2, 0.01);
    const Vector3 landing = coins[0]->GetComponent<CoinController>()->GroundPosition();
    EXPECT_LE(std::fabs(landing.x - 5.0f), 3.0f) << "the burst's ±1 and the coin's own ±2";
    EXPECT_EQ(landing.y, 0.0f);
    // The count covers listed coins in the waiting state and not the length of the list, so a
    // dropping coin is listed but not counted.
    EXPECT_EQ(m->GetWaitingCoinsCount(), 0) << "listed, but none of them waits";
    EXPECT_EQ(m->WaitingCoins().size(), 1u);
    // This brings the burst to 0.52 s. Four waits of at most 0.11 s end by 0.44 s, so the closing
    // line must have been logged.
    Frames(50, 0.01);
    EXPECT_TRUE(log.Contains("生成完毕（指定地面位置），手动模式: False, 等待列表数量: 4"));
    ASSERT_TRUE(RunUntil([&] { return Active(coins) == 0; }, 0.02, 20));
    EXPECT_TRUE(m->WaitingCoins().empty()) << "an arrived coin is taken off the list";
    // All four coins are queued again, each once, although they passed through both the list and
    // the pool.
    EXPECT_EQ(CoinPool::Instance()->QueuedCount(), 4u);
}

TEST_F(SpawnTest, TriggeringAllCountsListedCoinsUnderTheirStates) {
    auto coins = FillPool(3);
    auto* target = Target(Vector3(0, 0, 40));
    auto* m = CoinEffectManager::Instance();
    m->SpawnCoinEffectWithGroundPos(Vector3(0, 10, 0), Vector3(0, 0, 0), target, 3, true);
    // Coin 0 has dropped for 0.28 s (bouncing), coin 1 for 0.18 s, coin 2 just began.
    Frames(28, 0.01);
    LogCapture log;
    m->TriggerAllWaitingCoinsCollection();
    EXPECT_TRUE(log.Contains("开始强制触发所有金币收集，当前等待列表数量: 3"));
    EXPECT_TRUE(log.Contains("金币状态统计 - 等待中: 0, 掉落中: 2, 弹跳中: 1, 收集中: 0, 其他: 0"));
    // Forcing also takes coins that are still dropping or bouncing and cuts their landing short,
    // unlike the trigger that picks only waiting coins.
    for (GameObject* go : coins) EXPECT_TRUE(go->GetComponent<CoinController>()->IsCollecting());
}

TEST_F(SpawnTest, AnEmptyListReportsZeroesAndTheWaitingTriggerTakesOnlyWaitingCoins) {
    auto* m = CoinEffectManager::Instance();
    {
        LogCapture log;
        m->TriggerAllWaitingCoinsCollection();
        EXPECT_TRUE(log.Contains("开始强制触发所有金币收集，当前等待列表数量: 0"));
        EXPECT_TRUE(log.Contains("金币状态统计 - 等待中: 0, 掉落中: 0, 弹跳中: 0, 收集中: 0, 其他: 0"));
        EXPECT_TRUE(log.Contains("强制触发了 0 个金币收集，等待列表已清空"));
    }
    auto coins = FillPool(2);
    auto* target = Target(Vector3(0, 0, 40));
    m->SpawnCoinEffectManual(Vector3(0, 10, 0), target, 2);
    // A landing takes about 0.395 s. At 0.45 s the first coin has finished, while the second, out
    // for 0.34 to 0.35 s, has not.
    Frames(45, 0.01);  // coin 0 waits, coin 1 still bounces
    LogCapture log;
    m->TriggerWaitingCoinsCollection();
    EXPECT_TRUE(log.Contains("触发了 1 个等待中的金币收集，列表中还剩余 1 个金币"));
    EXPECT_TRUE(coins[0]->GetComponent<CoinController>()->IsCollecting());
    // The triggered coin has left the list and the other has moved to the front, where a later
    // trigger can still reach it.
    EXPECT_EQ(m->WaitingCoins().front().Get(), coins[1]->GetComponent<CoinController>());
}

TEST_F(SpawnTest, DestroyedCoinsArePurgedFromTheListAndSkippedInThePool) {
    auto coins = FillPool(3);
    auto* m = CoinEffectManager::Instance();
    m->SpawnCoinEffectManual(Vector3(0, 10, 0), Target(Vector3(0, 0, 40)), 2);
    // At 0.3 s both coins are out and listed, but neither has landed, so the waiting count is 0
    // whether or not the destroyed one is purged. The log line and the list size show the purge.
    Frames(30, 0.01);
    engine::DestroyImmediate(coins[0]);
    LogCapture log;
    EXPECT_EQ(m->GetWaitingCoinsCount(), 0);
    EXPECT_TRUE(log.Contains("清理了 1 个null金币引用"));
    EXPECT_EQ(m->WaitingCoins().size(), 1u);

    CoinPool* pool = CoinPool::Instance();
    GameObject* queued = coins[2];
    GameObject* extra = GameObject::Create("extra");
    extra->AddComponent<CoinController>();
    pool->ReturnCoin(extra);
    engine::DestroyImmediate(queued);
    EXPECT_EQ(pool->GetCoin(), extra) << "the destroyed coin ahead of it is skipped";
    // An exhausted pool returns null and does not create a coin, so callers must handle that case.
    EXPECT_EQ(pool->GetCoin(), nullptr);
}

TEST_F(SpawnTest, ASecondReturnOfAPooledCoinChangesNothing) {
    auto coins = FillPool(2);
    CoinPool* pool = CoinPool::Instance();
    // Both coins are already queued. A second entry for the same coin would let two spawns receive
    // one object, so the queue length and the order of removal are both checked.
    pool->ReturnCoin(coins[0]);
    pool->ReturnCoin(coins[0]);
    EXPECT_EQ(pool->QueuedCount(), 2u);
    EXPECT_EQ(pool->GetCoin(), coins[0]);
    EXPECT_EQ(pool->GetCoin(), coins[1]);
    EXPECT_EQ(pool->GetCoin(), nullptr);
    LogCapture log;
    pool->ReturnCoin(nullptr);
    EXPECT_EQ(log.Count(LogLevel::Warning, "CoinPool.ReturnCoin"), 1u);
}

TEST_F(SpawnTest, ABurstWithoutCoinsRunsThroughAtOnceWithOneWarningPerCoin) {
    LogCapture log;
    // The pool was only just created: it has not started and has nothing to give.
    CoinEffectManager::Instance()->SpawnCoinEffectManual(Vector3(0), Target(Vector3(0, 0, 5)), 4);
    // No frame has been stepped since the call, so all four attempts and the closing line happened
    // inside it: a failed attempt does not use up the 0.1 s wait.
    EXPECT_EQ(log.Count(LogLevel::Warning, "CoinPool.Instance.GetCoin() 返回了 null"), 4u);
    EXPECT_TRUE(log.Contains("生成完毕，手动模式: True, 等待列表数量: 0"));
}

TEST_F(SpawnTest, ACoinWithoutItsControllerIsSkippedExceptByTheFixedPointBurst) {
    struct Row {
        // The manager and target are passed in and not captured because each row runs in a new
        // world with its own instances.
        std::function<void(CoinEffectManager*, engine::Transform*)> spawn;
        bool enabled;
    };
    const Row rows[] = {
        {[](CoinEffectManager* m, engine::Transform*) { m->SpawnCoinEffect(Vector3(0), Vector3(0, 0, 9), 1); }, true},
        {[](CoinEffectManager* m, engine::Transform* t) { m->SpawnCoinEffect(Vector3(0), t, 1); }, false},
        {[](CoinEffectManager* m, engine::Transform* t) {
             m->SpawnCoinEffectWithGroundPos(Vector3(0), Vector3(0), t, 1, false);
         },
         false},
        {[](CoinEffectManager* m, engine::Transform*) {
             m->SpawnCoinEffectWithGroundPos(Vector3(0), Vector3(0), Vector3(0, 0, 9), 1, false);
         },
         false},
    };
    for (const Row& row : rows) {
        // A new world keeps the coins, queue and running bursts of one row from affecting the
        // next.
        world = std::make_unique<engine::World>(&clock);
        auto coins = FillPool(1, false);
        LogCapture log;
        row.spawn(CoinEffectManager::Instance(), Target(Vector3(0, 0, 9)));
        Frames(3, 0.1);
        // Only the fixed-point burst enables a coin without a controller, and it logs no error.
        // The other three log one and leave the coin inactive.
        EXPECT_EQ(coins[0]->activeSelf(), row.enabled);
        EXPECT_EQ(log.Count(LogLevel::Error, "金币 coin0 没有CoinController组件！"), row.enabled ? 0u : 1u);
        EXPECT_EQ(CoinPool::Instance()->QueuedCount(), 0u) << "the coin stays out of the pool";
    }
}

TEST_F(SpawnTest, ACoinKeepsItsOneTrailMaterialAcrossTenBursts) {
    // With a single coin in the pool, each burst has to reuse it, so the pointers compared below
    // belong to the same coin.
    auto coins = FillPool(1);
    auto* target = Target(Vector3(0, 0, 12));
    auto* coin = coins[0]->GetComponent<CoinController>();
    const engine::Material* first = nullptr;
    for (int burst = 0; burst < 10; ++burst) {
        CoinEffectManager::Instance()->SpawnCoinEffect(Vector3(0, 5, 0), target, 1);
        // The first coin of a burst is enabled inside the spawn call, so its trail material can be
        // read without stepping a frame.
        if (!first) first = coin->TrailMaterial();
        // The coin must be back before the next burst, which would otherwise find the pool empty.
        ASSERT_TRUE(RunUntil([&] { return !coins[0]->activeSelf(); }, 0.02, 20)) << "burst " << burst;
        EXPECT_EQ(coin->TrailMaterial(), first);
    }
    EXPECT_NE(first, nullptr);
}

}  // namespace
}  // namespace kelm::test
