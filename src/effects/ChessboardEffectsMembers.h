#pragma once
// The board facade's coin and gold-ore members. They live here, above the world map, and
// join the Lua class "ChessboardPlayWarper" so scripts see one facade. Each reaches its
// singleton through Instance, which creates it when the scene has none.
#include <cstdint>

#include "engine/math/Math.h"

namespace kelm::engine {
class Transform;
}

namespace kelm::effects {

class ChessboardEffectsMembers {
public:
    // Most coins one call from a script may ask for; a larger count is cut, with a warning.
    static constexpr int32_t kMaxCoinsPerCall = 500;
    // Most clones a script may ask the pool to make up front.
    static constexpr int32_t kMaxPoolSize = 10000;

    static void TriggerOreAnimation(int32_t pointIndex, int32_t effectType);
    static void CoinPoolInit(int32_t poolSize);
    static void SpawnCoinEffect(const engine::Vector3& dropPos, engine::Transform* collectTransform, int32_t count);
    static void SpawnCoinEffectManual(const engine::Vector3& dropPos, engine::Transform* collectTransform,
                                      int32_t count);
    static void SpawnCoinEffectWithGroundPos(const engine::Vector3& dropPos, const engine::Vector3& groundPos,
                                             engine::Transform* collectTransform, int32_t count, bool manual);
    static void TriggerAllWaitingCoinsCollection();
    static int32_t GetWaitingCoinsCount();

    // The count as the spawner gets it: at most kMaxCoinsPerCall.
    static int32_t CappedCount(const char* member, int32_t count);
};

}  // namespace kelm::effects
