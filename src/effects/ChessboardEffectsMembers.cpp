/*
 * Forwards ore and coin effect calls to the GoldOreMgr, CoinPool and CoinEffectManager singletons,
 * keeping no state of its own in this code. Requested sizes are capped on the way: the three spawn
 * calls pass their count through CappedCount, and CoinPoolInit limits the pool size itself. An
 * oversized request is reduced and logged as a warning rather than refused. The remaining calls
 * pass straight through, apart from an ore lookup that may find nothing.
 */
#include "effects/ChessboardEffectsMembers.h"

#include "effects/CoinEffectManager.h"
#include "effects/CoinPool.h"
#include "effects/GoldOreMgr.h"
#include "engine/log/Log.h"

namespace kelm::effects {

using engine::Log;

// Only the upper end is limited: zero and negative counts reach the manager unchanged. The limit
// holds per call, so two calls in a row may each ask for kMaxCoinsPerCall.
int32_t ChessboardEffectsMembers::CappedCount(const char* member, int32_t count) {
    if (count <= kMaxCoinsPerCall) return count;
    // Log lines use the prefix ChessboardPlayWarper, not this class's name, so search the log for
    // that.
    Log::WarningF("ChessboardPlayWarper.{0}: {1} coins asked, {2} spawned (the most one call may ask for)", member,
                  count, kMaxCoinsPerCall);
    return kMaxCoinsPerCall;
}

void ChessboardEffectsMembers::TriggerOreAnimation(int32_t pointIndex, int32_t effectType) {
    GoldOreMgr* ores = GoldOreMgr::Instance();
    // An index for which no ore is returned is skipped silently; effectType is handed on
    // unchecked.
    if (engine::GameObject* ore = ores->GetOreAtIndex(pointIndex)) ores->TriggerOreAnimation(ore, effectType);
}

void ChessboardEffectsMembers::CoinPoolInit(int32_t poolSize) {
    // Has its own check because the pool limit, kMaxPoolSize, is separate from the one for coins
    // per call.
    if (poolSize > kMaxPoolSize) {
        Log::WarningF("ChessboardPlayWarper.CoinPoolInit: a pool of {0} asked, {1} made (the most it may ask for)",
                      poolSize, kMaxPoolSize);
        poolSize = kMaxPoolSize;
    }
    CoinPool::Instance()->Init(poolSize);
}

void ChessboardEffectsMembers::SpawnCoinEffect(const engine::Vector3& dropPos, engine::Transform* collectTransform,
                                               int32_t count) {
    CoinEffectManager::Instance()->SpawnCoinEffect(dropPos, collectTransform, CappedCount("SpawnCoinEffect", count));
}

void ChessboardEffectsMembers::SpawnCoinEffectManual(const engine::Vector3& dropPos,
                                                     engine::Transform* collectTransform, int32_t count) {
    CoinEffectManager::Instance()->SpawnCoinEffectManual(dropPos, collectTransform,
                                                         CappedCount("SpawnCoinEffectManual", count));
}

void ChessboardEffectsMembers::SpawnCoinEffectWithGroundPos(const engine::Vector3& dropPos,
                                                            const engine::Vector3& groundPos,
                                                            engine::Transform* collectTransform, int32_t count,
                                                            bool manual) {
    // Only count is adjusted; both positions, the transform and the manual flag go on as given.
    CoinEffectManager::Instance()->SpawnCoinEffectWithGroundPos(
        dropPos, groundPos, collectTransform, CappedCount("SpawnCoinEffectWithGroundPos", count), manual);
}

void ChessboardEffectsMembers::TriggerAllWaitingCoinsCollection() {
    CoinEffectManager::Instance()->TriggerAllWaitingCoinsCollection();
}

int32_t ChessboardEffectsMembers::GetWaitingCoinsCount() {
    return CoinEffectManager::Instance()->GetWaitingCoinsCount();
}

}  // namespace kelm::effects
