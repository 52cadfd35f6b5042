#pragma once
// Coins on a manual clock: a coin object asleep until its mode and target are set, and
// frames stepped until a condition holds.
#include <functional>

#include "effects/CoinController.h"
#include "engine/assets/Shader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Random.h"
#include "support/WorldFixture.h"

namespace kelm::test {

class CoinTest : public WorldTest {
protected:
    CoinTest() {
        engine::Shader::UnregisterAll();
        engine::Random::Shared().InitState(20240519u);
    }
    ~CoinTest() override { engine::Shader::UnregisterAll(); }

    engine::Transform* Target(const engine::Vector3& at) {
        auto* go = Make("target");
        go->transform()->set_position(at);
        return go->transform();
    }

    // A coin at `at`, enabled after its mode and target are set.
    effects::CoinController* MakeCoin(const engine::Vector3& at, bool manual, engine::Transform* target) {
        auto* go = engine::GameObject::Create("coin");
        go->SetActive(false);
        go->transform()->set_position(at);
        auto* coin = go->AddComponent<effects::CoinController>();
        coin->SetManualCollectMode(manual);
        coin->SetCollectTarget(target);
        go->SetActive(true);
        return coin;
    }

    // Steps frames of dt until done() holds; false when maxSeconds pass first.
    bool RunUntil(const std::function<bool()>& done, double dt, double maxSeconds) {
        for (double t = 0; t < maxSeconds; t += dt) {
            if (done()) return true;
            Step(dt);
        }
        return done();
    }

    static bool InFlight(const effects::CoinController* c) {
        return c->IsCollecting() && c->CollectDelayTimer() <= 0.0f && !c->IsDoingRandomMove() && !c->IsInPause() &&
               !c->IsSlowFalling();
    }
};

}  // namespace kelm::test
