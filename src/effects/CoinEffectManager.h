#pragma once
// Coin bursts: coins appear one after another around a drop point, each with its mode and
// collection target, taken from the coin pool. Keeps the waiting list of coins whose
// collection the game triggers later.
#include <cstdint>
#include <vector>

#include "core/BaseSingleton.h"
#include "engine/core/Routine.h"
#include "engine/math/Math.h"
#include "engine/object/Ref.h"

namespace kelm::engine {
class Transform;
}

namespace kelm::effects {

class CoinController;

class CoinEffectManager : public core::BaseSingleton<CoinEffectManager> {
    KELM_COMPONENT(CoinEffectManager, engine::Behaviour)
public:
    static constexpr const char* kCollectTargetName = "CollectTarget";
    // Seconds a fixed-point collection target lives.
    static constexpr float kCollectTargetLifetime = 5.0f;

    // Each starts its burst on the manager and returns at once; a count of 0 or less
    // means `coinCount`. The transform forms refuse a missing or destroyed transform.
    void SpawnCoinEffect(const engine::Vector3& dropPos, engine::Transform* collectTransform, int32_t count);
    void SpawnCoinEffect(const engine::Vector3& dropPos, const engine::Vector3& collectPos, int32_t count);
    void SpawnCoinEffectManual(const engine::Vector3& dropPos, engine::Transform* collectTransform, int32_t count);
    void SpawnCoinEffectManual(const engine::Vector3& dropPos, const engine::Vector3& collectPos, int32_t count);
    void SpawnCoinEffectWithGroundPos(const engine::Vector3& dropPos, const engine::Vector3& groundPos,
                                      engine::Transform* collectTransform, int32_t count, bool manual);
    void SpawnCoinEffectWithGroundPos(const engine::Vector3& dropPos, const engine::Vector3& groundPos,
                                      const engine::Vector3& collectPos, int32_t count, bool manual);

    // A "CollectTarget" object at the point, child of the manager, gone after 5 seconds.
    engine::Transform* CreateCollectTarget(const engine::Vector3& collectPos);

    int32_t GetWaitingCoinsCount();
    // Triggers every listed coin, whatever its state, and empties the list.
    void TriggerAllWaitingCoinsCollection();
    // Triggers only the listed coins that wait, and takes them off the list.
    void TriggerWaitingCoinsCollection();
    // Takes every entry of the coin off the list, quietly (the pool calls it at a return).
    void RemoveFromWaitingList(const CoinController* coin);

    // The bursts; each keeps its own copy of its arguments.
    engine::Routine SpawnCoinsRoutine(engine::Vector3 dropPos, engine::Vector3 collectPos, int32_t count, bool manual);
    engine::Routine SpawnCoinsRoutineWithTransform(engine::Vector3 dropPos, engine::Ref<engine::Transform> target,
                                                   int32_t count, bool manual);
    engine::Routine SpawnCoinsRoutineWithGroundPos(engine::Vector3 dropPos, engine::Vector3 groundPos,
                                                   engine::Ref<engine::Transform> target, int32_t count, bool manual);
    engine::Routine SpawnCoinsRoutineWithGroundPosStatic(engine::Vector3 dropPos, engine::Vector3 groundPos,
                                                         engine::Vector3 collectPos, int32_t count, bool manual);

    int32_t CoinCount() const { return coinCount; }
    float SpawnInterval() const { return spawnInterval; }
    float SpawnRadius() const { return spawnRadius; }
    const std::vector<engine::Ref<CoinController>>& WaitingCoins() const { return waitingCoins; }

    bool SetSerializedField(std::string_view name, const engine::SerializedValue& value) override;

private:
    struct Burst;
    // One course for all four bursts; they differ in their logs, landing point, target and listing.
    engine::Routine RunBurst(Burst b);
    int32_t CountOrDefault(int32_t count) const { return count > 0 ? count : coinCount; }
    engine::Vector3 DrawStart(const engine::Vector3& dropPos);
    engine::Vector3 DrawLanding(const engine::Vector3& groundPos);
    void PurgeDestroyed();

    int32_t coinCount = 10;
    float spawnInterval = 0.1f;
    float spawnRadius = 1.0f;
    std::vector<engine::Ref<CoinController>> waitingCoins;
};

}  // namespace kelm::effects
