/*
 * Drives the Lua table ChessboardPlayWarper and checks from C++ what reaches the coin pool and the
 * ore manager. Lua finds scene objects by name, while the tests look at the same objects through
 * the managers' Instance() calls, the renderers' materials and the captured log. Frames are
 * stepped by hand, so a test that needs a filled pool calls CoinPoolInit and then steps once
 * before it reads the queue. Every test starts from the one coin template and the "target" object
 * that the fixture makes.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "effects/CoinController.h"
#include "effects/CoinEffectManager.h"
#include "effects/CoinPool.h"
#include "effects/GoldOreMgr.h"
#include "engine/assets/Material.h"
#include "engine/assets/Shader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshRenderer.h"
#include "support/LogCapture.h"
#include "support/LuaContentTest.h"
#include "support/TempDir.h"
#include "world/ObjectManager.h"

namespace kelm::test {
namespace {

using effects::CoinPool;
using engine::GameObject;
using engine::LogLevel;
using engine::Vector3;

// Lua over packed content that holds the coin template, with a target object "target".
class FacadeTest : public LuaContentTest {
protected:
    void SetUp() override {
        // Registrations are static and outlast a test, so set-up starts from an empty list and
        // TearDown leaves one behind.
        engine::Shader::UnregisterAll();
        engine::Shader::Register("Custom/TrailShader");
        effects::CoinController::StaticType();  // the template names it
        // This directory object lives only until SetUp returns, so the template has to be written
        // before StartLua, the one call that is given the project.
        TempDir project;
        project.Write("BundleResources/Templates/InnerCity/TestCoin.template",
                      R"({"root": {"name": "TestCoin", "components": [
                            {"class": "MeshRenderer", "fields": {"meshSize": [1, 1, 0.2]}},
                            {"class": "CoinController"}]}})");
        StartLua(project);
        // A fatal failure inside StartLua returns only from StartLua; without this check set-up
        // would go on to make objects in a half-started world.
        if (HasFatalFailure()) return;
        Make("target")->transform()->set_position(Vector3(0, 2, 15));
    }
    void TearDown() override {
        // The base goes first, so whatever it destroys still finds the shaders registered.
        LuaContentTest::TearDown();
        engine::Shader::UnregisterAll();
    }
    // The Lua code must return a value, since front() needs at least one result.
    int Int(const std::string& code) { return static_cast<int>(Run(code).front().AsInteger()); }
    // Tests the condition before each step and once more at the end, so a condition met by the
    // last step still counts.
    bool RunUntil(const std::function<bool()>& done, double dt, double maxSeconds) {
        for (double t = 0; t < maxSeconds && !done(); t += dt) Step(dt);
        return done();
    }
    // A queued coin stays a child of the container but is inactive, so the active children are the
    // coins in use.
    static int CoinsOut() {
        int n = 0;
        for (auto* t : CoinPool::Instance()->MainContainer()->children())
            if (t->gameObject()->activeSelf()) ++n;
        return n;
    }
};

TEST_F(FacadeTest, TheOreMemberHighlightsTheOreAtItsIndex) {
    auto highlight = std::make_unique<engine::Material>(engine::Shader::Register("Custom/OreFlash"), "flash");
    Make("Jinkuang_xinbian", Make("temp"))->AddComponent<engine::MeshRenderer>()->set_sharedMaterial(highlight.get());
    GameObject* parent = Make("ore", Make("ground"));
    // Made against name order: index 0 giving ore1 shows that the index follows the sorted names,
    // not the child order.
    for (const char* name : {"ore2", "ore1"}) Make(name, parent)->AddComponent<engine::MeshRenderer>();
    LogCapture log;
    // With two ores listed, 7 lies outside the list and has to pass without an error.
    Run("ChessboardPlayWarper.TriggerOreAnimation(0, 3)  ChessboardPlayWarper.TriggerOreAnimation(7, 0)");
    auto* ores = effects::GoldOreMgr::Instance();
    // The manager shows its own copy of the reference material, so a comparison with
    // highlight.get() would fail here.
    EXPECT_EQ(GameObject::Find("ground/ore/ore1")->GetComponent<engine::MeshRenderer>()->sharedMaterial(),
              ores->SpecialMaterial());
    EXPECT_NE(GameObject::Find("ground/ore/ore2")->GetComponent<engine::MeshRenderer>()->sharedMaterial(),
              ores->SpecialMaterial());
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST_F(FacadeTest, AMissingTransformIsRefusedAndADestroyedOneIsALuaError) {
    LogCapture log;
    Run(R"(
        ChessboardPlayWarper.SpawnCoinEffect(Vector3(0, 8, 0), nil)
        ChessboardPlayWarper.SpawnCoinEffectManual(Vector3(0, 8, 0), nil, 3)
        ChessboardPlayWarper.SpawnCoinEffectWithGroundPos(Vector3(0, 8, 0), Vector3(0, 0, 0), nil)
    )");
    EXPECT_EQ(log.Count(LogLevel::Error, "collectTransform 不能为 null"), 3u);
    // The start message is missing too, so the refusal comes before any spawning begins.
    EXPECT_FALSE(log.Contains("开始生成金币"));
    // The Lua global keeps the wrapper alive after the C++ object behind it has been destroyed.
    Run("gone = GameObject('gone').transform");
    engine::DestroyImmediate(GameObject::Find("gone"));
    // pcall turns the raised error into a first result of false, so Run itself can finish
    // normally.
    auto r = Run("return pcall(ChessboardPlayWarper.SpawnCoinEffect, Vector3(0, 8, 0), gone, 2)");
    EXPECT_FALSE(r.front().AsBool());
}

TEST_F(FacadeTest, ACountAboveTheLimitIsCutWithAWarning) {
    LogCapture log;
    Run("ChessboardPlayWarper.SpawnCoinEffect(Vector3(0, 8, 0), GameObject.Find('target').transform, 100000)");
    EXPECT_EQ(log.Count(LogLevel::Warning, "ChessboardPlayWarper.SpawnCoinEffect: 100000 coins asked, 500 spawned"),
              1u);
    // The start message carries the count after the cut, 500, not the 100000 asked for.
    EXPECT_TRUE(log.Contains("开始生成金币: 数量=500, 手动模式=False"));
    // No frame is stepped after this call, so the stored size is checked without waiting for
    // clones.
    Run("ChessboardPlayWarper.CoinPoolInit(2000000000)");
    EXPECT_EQ(CoinPool::Instance()->PoolSize(), 10000);
    EXPECT_EQ(log.Count(LogLevel::Warning, "ChessboardPlayWarper.CoinPoolInit"), 1u);
}

TEST_F(FacadeTest, ThePoolClonesTheRegistrysTemplateAndGrowsWhenABurstOutrunsIt) {
    Run("ChessboardPlayWarper.CoinPoolInit(4)");
    Step();
    CoinPool* pool = CoinPool::Instance();
    ASSERT_NE(pool->CoinTemplate(), nullptr);
    EXPECT_FALSE(pool->CoinTemplate()->activeSelf());
    EXPECT_EQ(pool->QueuedCount(), 4u);
    EXPECT_EQ(pool->MainContainer()->childCount(), 4);
    EXPECT_EQ(pool->MainContainer()->GetChild(0)->gameObject()->name(), "TestCoin");

    // The count is left out and falls back to 10: four coins come from the queue and six have to
    // be cloned.
    Run("ChessboardPlayWarper.SpawnCoinEffectManual(Vector3(0, 8, 0), GameObject.Find('target').transform)");
    Frames(40, 0.05);
    EXPECT_EQ(Int("return ChessboardPlayWarper.GetWaitingCoinsCount()"), 10);
    EXPECT_EQ(pool->MainContainer()->childCount(), 10) << "six new clones";
    Run("ChessboardPlayWarper.TriggerAllWaitingCoinsCollection()");
    ASSERT_TRUE(RunUntil([&] { return CoinsOut() == 0; }, 0.05, 20));
    // The six extra clones join the queue when they are done, so it ends at 10 although it began
    // with 4.
    EXPECT_EQ(pool->QueuedCount(), 10u);
    EXPECT_EQ(Int("return ChessboardPlayWarper.GetWaitingCoinsCount()"), 0);
}

TEST_F(FacadeTest, TheHundredAndFirstCoinOutAtOnceIsANewCloneThatStaysInThePool) {
    // One coin fewer than the burst below, so the queue runs dry exactly at the last coin.
    Run("ChessboardPlayWarper.CoinPoolInit(100)");
    Step();  // the pool starts
    // Manual coins wait where they land, so all of them are out at once.
    Run("ChessboardPlayWarper.SpawnCoinEffectManual(Vector3(0, 8, 0), GameObject.Find('target').transform, 101)");
    // At up to three frames a wait, spawning takes up to 303 of the 340 frames; the rest lets the
    // last coin come down.
    Frames(340, 0.05);  // 101 waits of 0.1 s, each to the next frame
    EXPECT_EQ(CoinsOut(), 101);
    EXPECT_EQ(CoinPool::Instance()->MainContainer()->childCount(), 101);
    Run("ChessboardPlayWarper.TriggerAllWaitingCoinsCollection()");
    ASSERT_TRUE(RunUntil([&] { return CoinsOut() == 0; }, 0.05, 20));
    EXPECT_EQ(CoinPool::Instance()->QueuedCount(), 101u);
}

TEST_F(FacadeTest, TheLandingPointFormTakesItsDefaults) {
    LogCapture log;
    // Neither count nor mode is passed; the log line shows them as 10 and automatic collection.
    Run("ChessboardPlayWarper.SpawnCoinEffectWithGroundPos(Vector3(0, 8, 0), Vector3(1, 0, 1), "
        "GameObject.Find('target').transform)");
    EXPECT_TRUE(log.Contains("开始生成金币（指定地面位置）: 数量=10, 手动模式=False"));
}

// Kept as it is: after a restart has destroyed the registry's objects, the template is not
// asked for again; the queued coins still go out, then there are none.
TEST_F(FacadeTest, AfterTheRegistryLosesTheTemplateOnlyQueuedCoinsAreHandedOut) {
    Run("ChessboardPlayWarper.CoinPoolInit(2)");
    Step();
    CoinPool* pool = CoinPool::Instance();
    world::ObjectManager::Instance->DestroyAll();
    Step();
    EXPECT_EQ(pool->CoinTemplate(), nullptr);
    // Each call takes one coin off the queue. The two prefilled coins serve two calls; the third
    // finds neither a queued coin nor a template to clone.
    EXPECT_NE(pool->GetCoin(), nullptr);
    EXPECT_NE(pool->GetCoin(), nullptr);
    EXPECT_EQ(pool->GetCoin(), nullptr);
}

}  // namespace
}  // namespace kelm::test
