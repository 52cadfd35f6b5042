/*
 * Adds the ore and coin functions to the Lua class ChessboardPlayWarper as static members. Calls
 * go straight to ChessboardEffectsMembers, or through small lambdas that replace omitted optional
 * arguments with defaults.
 */
#include "effects/EffectsExports.h"

#include <optional>

#include "effects/ChessboardEffectsMembers.h"
#include "engine/core/Transform.h"
#include "engine/lua/LuaClass.h"
#include "world/ChessboardPlayWarper.h"

namespace kelm::effects {

using engine::Transform;
using engine::Vector3;
using engine::lua::LuaClass;
using Members = ChessboardEffectsMembers;

// Functions without optional arguments are bound directly; the three spawn functions need a lambda
// to unwrap theirs.
void RegisterEffectsExports(engine::lua::LuaEnv& env) {
    // Reopens the world map's class: scripts see one facade.
    LuaClass<world::ChessboardPlayWarper, engine::Behaviour>(env, "ChessboardPlayWarper")
        .Static("TriggerOreAnimation", &Members::TriggerOreAnimation)
        .Static("CoinPoolInit", &Members::CoinPoolInit)
        .Static("SpawnCoinEffect",
                [](const Vector3& dropPos, Transform* collectTransform, std::optional<int32_t> count) {
                    // An omitted count becomes 0, which CoinEffectManager takes to mean its own
                    // coinCount.
                    Members::SpawnCoinEffect(dropPos, collectTransform, count.value_or(0));
                })
        .Static("SpawnCoinEffectManual",
                [](const Vector3& dropPos, Transform* collectTransform, std::optional<int32_t> count) {
                    // Same default for the count; the manual mode lies in the function chosen, not
                    // in an argument.
                    Members::SpawnCoinEffectManual(dropPos, collectTransform, count.value_or(0));
                })
        .Static("SpawnCoinEffectWithGroundPos",
                [](const Vector3& dropPos, const Vector3& groundPos, Transform* collectTransform,
                   std::optional<int32_t> count, std::optional<bool> manual) {
                    // An omitted manual flag means automatic collection, and an omitted count
                    // again becomes 0.
                    Members::SpawnCoinEffectWithGroundPos(dropPos, groundPos, collectTransform, count.value_or(0),
                                                          manual.value_or(false));
                })
        .Static("TriggerAllWaitingCoinsCollection", &Members::TriggerAllWaitingCoinsCollection)
        .Static("GetWaitingCoinsCount", &Members::GetWaitingCoinsCount);
}

}  // namespace kelm::effects
