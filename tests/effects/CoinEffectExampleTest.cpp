/*
 * Drives the example component by injected keys and mouse input and checks the resulting bursts
 * mainly through log texts and the number of active coins. The fixture starts the pool, fills it
 * with twenty coins, places the two named points if wanted and only then lets the driver start,
 * since the driver looks the points up at that moment. The tests then cover the key bindings, the
 * fallback when the points are missing, and dragging the collection point.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "effects/CoinController.h"
#include "effects/CoinEffectExample.h"
#include "effects/CoinEffectManager.h"
#include "effects/CoinPool.h"
#include "effects/support/CoinTest.h"
#include "engine/assets/Material.h"
#include "engine/device/Input.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "support/LogCapture.h"

namespace kelm::test {
namespace {

using effects::CoinController;
using effects::CoinEffectExample;
using effects::CoinEffectManager;
using effects::CoinPool;
using engine::GameObject;
using engine::Input;
using engine::KeyCode;
using engine::LogLevel;
using engine::Vector3;

// The driver in a scene with "drop_p" and "collect_p", over a started pool of 20 coins.
class ExampleTest : public CoinTest {
protected:
    void SetUpScene(bool withPoints) {
        CoinPool* pool = CoinPool::Instance();
        Step();
        for (int i = 0; i < 20; ++i) {
            GameObject* go = GameObject::Create("coin" + std::to_string(i));
            // Deactivated before the controller is added, so the coin does not begin a drop before
            // the pool hands it out.
            go->SetActive(false);
            go->AddComponent<CoinController>();
            pool->ReturnCoin(go);
        }
        if (withPoints) {
            Make("drop_p")->transform()->set_position(Vector3(0, 10, 0));
            Make("collect_p")->transform()->set_position(Vector3(4, 3, 20));
        }
        driver = Make("driver")->AddComponent<CoinEffectExample>();
        driver->transform()->set_position(Vector3(-5, 0, 0));
        Step();  // the driver starts
    }
    // The key is held for one frame and released for the next, so pressing the same key twice
    // registers as two presses. Each call advances time by 0.02 s.
    void Press(KeyCode key) {
        Input::InjectKey(key, true);
        Step(0.01);
        Input::InjectKey(key, false);
        Step(0.01);
    }
    // Coins in play remain children of the pool's main container, so counting its active children
    // gives the coins in use.
    int ActiveCoins() const {
        int n = 0;
        for (auto* t : CoinPool::Instance()->MainContainer()->children())
            if (t->gameObject()->activeSelf()) ++n;
        return n;
    }

    CoinEffectExample* driver = nullptr;
};

TEST_F(ExampleTest, StartingFindsThePointsAndMakesTheGreenIndicator) {
    SetUpScene(true);
    ASSERT_NE(driver->DropPosition(), nullptr);
    ASSERT_NE(driver->CollectPosition(), nullptr);
    GameObject* sphere = driver->Indicator();
    ASSERT_NE(sphere, nullptr);
    EXPECT_EQ(sphere->name(), "CollectPointIndicator");
    EXPECT_EQ(sphere->transform()->position(), Vector3(4, 3, 20));
    EXPECT_EQ(sphere->transform()->localScale(), Vector3(0.5f));
    EXPECT_EQ(sphere->GetComponent<engine::Collider>(), nullptr);
    engine::Material* look = sphere->GetComponent<engine::MeshRenderer>()->sharedMaterial();
    ASSERT_NE(look, nullptr);
    EXPECT_EQ(look->shaderName(), "Standard");
    EXPECT_EQ(look->GetColor("_Color"), engine::Color(0, 1, 0, 1));
    EXPECT_FLOAT_EQ(look->GetFloat("_Metallic"), 0.5f);
    EXPECT_FLOAT_EQ(look->GetFloat("_Glossiness"), 0.8f);
}

TEST_F(ExampleTest, TheKeysBurstTriggerAndTestThePool) {
    SetUpScene(true);
    LogCapture log;
    Press(KeyCode::Space);
    EXPECT_TRUE(
        log.Contains("生成了 15 个金币，从 (0.00, 10.00, 0.00) 掉落到 (4.00, 3.00, 20.00)，支持实时跟随收集点"));
    // Two seconds fit between two limits: fifteen coins at about 0.1 s apart are all out, and the
    // first has not yet arrived.
    Frames(200, 0.01);
    EXPECT_EQ(ActiveCoins(), 15);

    // Automatic coins from this burst are not on the waiting list, so there is nothing to force
    // even with fifteen of them active.
    Press(KeyCode::C);
    EXPECT_TRUE(log.Contains("当前没有金币需要收集"));
    // The next burst needs fifteen coins and only five are left in the pool, so all must come back
    // first.
    ASSERT_TRUE(RunUntil([&] { return ActiveCoins() == 0; }, 0.02, 20));

    Press(KeyCode::M);
    EXPECT_TRUE(log.Contains("生成了 15 个手动收集金币，从 (0.00, 10.00, 0.00) 掉落，等待手动触发收集"));
    // The last coin comes out after about 1.5 s and needs some 0.4 s to land, so after 2.5 s all
    // fifteen wait.
    Frames(250, 0.01);
    Press(KeyCode::V);
    EXPECT_TRUE(log.Contains("触发了等待中的金币收集"));
    EXPECT_TRUE(log.Contains("触发了 15 个等待中的金币收集，列表中还剩余 0 个金币"));
    Press(KeyCode::V);
    EXPECT_TRUE(log.Contains("当前没有等待收集的金币"));
    ASSERT_TRUE(RunUntil([&] { return ActiveCoins() == 0; }, 0.02, 20));

    const size_t queued = CoinPool::Instance()->QueuedCount();
    Press(KeyCode::T);
    for (const char* line : {"=== 开始测试CoinPool ===", "获取到测试金币: ", "找到CoinController组件: ",
                             "测试金币已归还到对象池", "=== CoinPool测试完成 ==="})
        EXPECT_TRUE(log.Contains(line)) << line;
    // The pool test takes one coin and gives it back, so the queue must be as long as before.
    EXPECT_EQ(CoinPool::Instance()->QueuedCount(), queued);

    Press(KeyCode::G);
    EXPECT_TRUE(
        log.Contains("起始位置: (5.00, 8.00, 5.00), 指定地面位置: (0.00, 0.00, 0.00), 收集位置: (4.00, 3.00, 20.00)"));
    EXPECT_TRUE(log.Contains("开始生成金币（指定地面位置，静态收集点）: 数量=5, 手动模式=True"));
    Frames(100, 0.01);
    EXPECT_EQ(CoinEffectManager::Instance()->GetWaitingCoinsCount(), 5);
    Press(KeyCode::C);
    EXPECT_TRUE(log.Contains("强制触发了所有金币收集（包括正在掉落的）"));
}

TEST_F(ExampleTest, WithoutThePointsTheBurstGoesFromTheDriverToAFixedPointAboveIt) {
    // Capturing starts before the scene is built because the warnings about missing points appear
    // when the driver starts.
    LogCapture log;
    SetUpScene(false);
    EXPECT_EQ(log.Count(LogLevel::Warning, "drop_p"), 1u);
    EXPECT_EQ(log.Count(LogLevel::Warning, "collect_p"), 1u);
    EXPECT_EQ(driver->Indicator(), nullptr);
    Press(KeyCode::Space);
    EXPECT_TRUE(log.Contains(
        "生成了 15 个金币，从 (-5.00, 0.00, 0.00) 掉落到 (-5.00, 3.00, 0.00)，使用静态位置（不支持实时跟随）"));
    Press(KeyCode::T);
    EXPECT_TRUE(log.Contains("=== CoinPool测试完成 ==="));
}

TEST_F(ExampleTest, DraggingMovesTheCollectionPointAlongX) {
    auto* cam = Make("cam")->AddComponent<engine::Camera>();
    cam->transform()->set_position(Vector3(0, 20, 0));
    // Looking straight down makes the view direction parallel to the usual up vector, so z is
    // given as up.
    cam->transform()->LookAt(Vector3(0, 0, 0), Vector3(0, 0, 1));
    cam->gameObject()->set_tag("MainCamera");
    SetUpScene(true);
    const Vector3 before = driver->CollectPosition()->position();
    // The pixel is taken from a point at height 5, not at the collection point's height of 3. With
    // a perspective view the same pixel at height 3 would give x = 7 × 17 / 15 ≈ 7.93, so the
    // expected 7 depends on this height.
    const auto screen = cam->WorldToScreenPoint(Vector3(7, 5, 0));
    Input::InjectMousePosition({screen.x, screen.y});
    Input::InjectMouseButton(0, true);
    Step(0.01);
    EXPECT_TRUE(driver->IsDragging());
    // The frame before this one starts the drag; another is run before the new position is read.
    Step(0.01);
    const Vector3 after = driver->CollectPosition()->position();
    EXPECT_NEAR(after.x, 7.0f, 0.01f);
    EXPECT_EQ(after.y, before.y);
    EXPECT_EQ(after.z, before.z);
    EXPECT_NEAR(driver->Indicator()->transform()->position().x, 7.0f, 0.01f);
    Input::InjectMouseButton(0, false);
    Step(0.01);
    EXPECT_FALSE(driver->IsDragging());
}

}  // namespace
}  // namespace kelm::test
