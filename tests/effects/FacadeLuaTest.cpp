#include <gtest/gtest.h>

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
        engine::Shader::UnregisterAll();
        engine::Shader::Register("Custom/TrailShader");
        TempDir project;
        project.Write("BundleResources/Templates/InnerCity/TestCoin.template",
                      R"({"root": {"name": "TestCoin", "components": [
                            {"class": "MeshRenderer", "fields": {"meshSize": [1, 1, 0.2]}},
                            {"class": "CoinController"}]}})");
        StartLua(project);
        if (HasFatalFailure()) return;
        Make("target")->transform()->set_position(Vector3(0, 2, 15));
    }
    void TearDown() override {
        LuaContentTest::TearDown();
        engine::Shader::UnregisterAll();
    }
    int Int(const std::string& code) { return static_cast<int>(Run(code).front().AsInteger()); }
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
    for (const char* name : {"ore2", "ore1"}) Make(name, parent)->AddComponent<engine::MeshRenderer>();
    LogCapture log;
    Run("ChessboardPlayWarper.TriggerOreAnimation(0, 3)  ChessboardPlayWarper.TriggerOreAnimation(7, 0)");
    auto* ores = effects::GoldOreMgr::Instance();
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
    EXPECT_FALSE(log.Contains("开始生成金币"));
    Run("gone = GameObject('gone').transform");
    engine::DestroyImmediate(GameObject::Find("gone"));
    auto r = Run("return pcall(ChessboardPlayWarper.SpawnCoinEffect, Vector3(0, 8, 0), gone, 2)");
    EXPECT_FALSE(r.front().AsBool());
}

TEST_F(FacadeTest, ACountAboveTheLimitIsCutWithAWarning) {
    LogCapture log;
    Run("ChessboardPlayWarper.SpawnCoinEffect(Vector3(0, 8, 0), GameObject.Find('target').transform, 100000)");
    EXPECT_EQ(log.Count(LogLevel::Warning, "ChessboardPlayWarper.SpawnCoinEffect: 100000 coins asked, 500 spawned"),
              1u);
    EXPECT_TRUE(log.Contains("开始生成金币: 数量=500, 手动模式=False"));
    Run("ChessboardPlayWarper.CoinPoolInit(2000000000)");
    EXPECT_EQ(CoinPool::Instance()->PoolSize(), 10000);
    EXPECT_EQ(log.Count(LogLevel::Warning, "ChessboardPlayWarper.CoinPoolInit"), 1u);
}

}  // namespace
}  // namespace kelm::test
