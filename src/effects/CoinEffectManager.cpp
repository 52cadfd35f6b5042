/*
 * Spawns coins in timed bursts and keeps track of those whose collection is triggered later. The
 * SpawnCoinEffect forms start a routine, the four routine builders pack their arguments into a
 * Burst, and RunBurst does the work for all of them: it takes a coin from CoinPool, sets up its
 * CoinController, lists it if needed, enables it and pauses. waitingCoins is shared by all bursts.
 * Entries leave it through the two trigger methods, through CoinPool calling
 * RemoveFromWaitingList, or through PurgeDestroyed, because a listed coin can be destroyed while
 * its Ref stays behind.
 */
#include "effects/CoinEffectManager.h"

#include <algorithm>
#include <string>

#include "effects/CoinController.h"
#include "effects/CoinPool.h"
#include "engine/assets/FieldSetters.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/math/Random.h"

namespace kelm::effects {

using engine::GameObject;
using engine::Log;
using engine::Ref;
using engine::Routine;
using engine::Transform;
using engine::Vector3;

namespace {

// The kind decides four things in RunBurst: which log lines appear, whether a landing point is
// drawn, where the collection target comes from and whether a non-manual coin is listed.
enum class BurstKind { FixedPoint, WithTransform, WithGroundPos, WithGroundPosStatic };

// With a landing point the start goes to the controller through SetPositions; without one,
// RunBurst moves the coin's transform itself.
bool HasLanding(BurstKind k) { return k == BurstKind::WithGroundPos || k == BurstKind::WithGroundPosStatic; }
// True for the two kinds that follow a caller's transform; they log each step of each coin.
bool ChattyPerCoin(BurstKind k) { return k == BurstKind::WithTransform || k == BurstKind::WithGroundPos; }
// True for the two kinds that were given a fixed point and so need a Transform made for each coin.
bool MakesTargets(BurstKind k) { return k == BurstKind::FixedPoint || k == BurstKind::WithGroundPosStatic; }

}  // namespace

// Arguments of one burst, filled by position in the builders below. groundPos and collectPos have
// the same type, so changing the field order would still compile and silently swap them. Fields a
// kind does not use hold a zero vector or an empty Ref.
struct CoinEffectManager::Burst {
    BurstKind kind;
    Vector3 dropPos;
    Vector3 groundPos;
    Vector3 collectPos;
    // Held as a Ref because the burst runs over many frames and the transform may be destroyed
    // before the last coin.
    Ref<Transform> target;
    // Already resolved by CountOrDefault, so a change of coinCount does not alter a burst that has
    // been built.
    int32_t count;
    bool manual;
};

// Takes the Burst by value so that it lives in the coroutine's frame across the pauses. The radius
// and interval are read from the manager for each coin, so a change to them reaches a burst that
// is already running.
Routine CoinEffectManager::RunBurst(Burst b) {
    const int32_t n = b.count;
    switch (b.kind) {
        case BurstKind::FixedPoint:
            break;
        case BurstKind::WithTransform:
            Log::InfoF("开始生成金币: 数量={0}, 手动模式={1}", n, b.manual);
            break;
        case BurstKind::WithGroundPos:
            Log::InfoF("开始生成金币（指定地面位置）: 数量={0}, 手动模式={1}, 起始位置={2}, 地面位置={3}", n, b.manual,
                       b.dropPos, b.groundPos);
            break;
        case BurstKind::WithGroundPosStatic:
            Log::InfoF("开始生成金币（指定地面位置，静态收集点）: 数量={0}, 手动模式={1}", n, b.manual);
            break;
    }
    auto& random = engine::Random::Shared();
    // The pause follows each enabled coin, the last one too: 10 coins at 0.1 s appear over about
    // 0.9 s, and the closing log comes after about 1 s.
    for (int32_t i = 0; i < n; ++i) {
        GameObject* coin = CoinPool::Instance()->GetCoin();
        // A failed take uses up one of the n tries and skips the pause, so a pool with nothing to
        // give ends the burst without waiting.
        if (!coin) {
            Log::Warning("CoinPool.Instance.GetCoin() 返回了 null");
            continue;
        }
        if (ChattyPerCoin(b.kind)) Log::InfoF("获取到金币: {0}, 激活状态: {1}", coin->name(), coin->activeSelf());
        const float radius = spawnRadius;
        // The draws go into named locals because the evaluation order of constructor arguments is
        // unspecified; this keeps the order x, y, z for the shared generator.
        const float sx = random.Range(-radius, radius);
        const float sy = random.Range(0.0f, 1.0f);
        const float sz = random.Range(-radius, radius);
        // The start spreads sideways by the radius and up to 1 unit upwards, never below the drop
        // point. With radius 1 and a drop point of (2, 3, 4), x lies in 1 to 3, y in 3 to 4 and z
        // in 3 to 5.
        const Vector3 start = b.dropPos + Vector3(sx, sy, sz);
        Vector3 landing(0.0f);
        if (HasLanding(b.kind)) {
            const float gx = random.Range(-radius, radius);
            const float gz = random.Range(-radius, radius);
            // The landing point varies in x and z alone, so it keeps the exact height of
            // groundPos.
            landing = b.groundPos + Vector3(gx, 0.0f, gz);
        } else {
            coin->transform()->set_position(start);
        }
        auto* controller = coin->GetComponent<CoinController>();
        if (!controller) {
            // A fixed-point burst still shows a coin that has no controller, at its start position
            // and with the usual pause. The other kinds log an error and go on to the next coin at
            // once.
            if (b.kind != BurstKind::FixedPoint) {
                Log::Error("金币 " + coin->name() + " 没有CoinController组件！");
                continue;
            }
            coin->SetActive(true);
            co_await engine::Seconds{spawnInterval};
            continue;
        }
        if (ChattyPerCoin(b.kind)) Log::Info("找到CoinController组件: " + coin->name());
        // Mode, positions and target are all handed over while the coin is still inactive, so it
        // does not become active with the setup of an earlier spawn.
        controller->SetManualCollectMode(b.manual);
        if (HasLanding(b.kind)) controller->SetPositions(start, landing);
        // b.target is resolved again for each coin, so a transform destroyed during the burst is
        // not reached through a stale pointer.
        controller->SetCollectTarget(MakesTargets(b.kind) ? CreateCollectTarget(b.collectPos) : b.target.Get());
        auto& list = waitingCoins;
        // This kind lists its coins in both modes, so the triggers reach its automatic coins too.
        // The other kinds list a coin in manual mode only.
        if (b.kind == BurstKind::WithGroundPos) {
            list.emplace_back(controller);
            Log::InfoF("添加金币到等待列表: {0}, 当前等待数量: {1}, 模式: {2}", coin->name(), list.size(),
                       b.manual ? "手动" : "自动跟踪");
        } else if (b.manual) {
            list.emplace_back(controller);
            Log::InfoF("添加金币到等待列表: {0}, 当前等待数量: {1}", coin->name(), list.size());
        }
        // Comes after the listing, so a removal that follows from the coin's activity finds the
        // entry.
        coin->SetActive(true);
        if (ChattyPerCoin(b.kind)) Log::Info("激活金币: " + coin->name());
        co_await engine::Seconds{spawnInterval};
    }
    // Size of the whole list, which can include coins of other bursts and destroyed ones not yet
    // purged.
    const size_t listed = waitingCoins.size();
    switch (b.kind) {
        case BurstKind::FixedPoint:
        case BurstKind::WithTransform:
            Log::InfoF("生成完毕，手动模式: {0}, 等待列表数量: {1}", b.manual, listed);
            break;
        case BurstKind::WithGroundPos:
            Log::InfoF("生成完毕（指定地面位置），手动模式: {0}, 等待列表数量: {1}", b.manual, listed);
            break;
        case BurstKind::WithGroundPosStatic:
            Log::InfoF("生成完毕（指定地面位置，静态收集点），手动模式: {0}, 等待列表数量: {1}", b.manual, listed);
            break;
    }
}

// Not a coroutine itself: it builds the Burst at the call and returns RunBurst's routine. A count
// of 0 or less becomes coinCount here, so with the default setting 0 gives 10 coins.
Routine CoinEffectManager::SpawnCoinsRoutine(Vector3 dropPos, Vector3 collectPos, int32_t count, bool manual) {
    return RunBurst({BurstKind::FixedPoint, dropPos, Vector3(0.0f), collectPos, {}, CountOrDefault(count), manual});
}

Routine CoinEffectManager::SpawnCoinsRoutineWithTransform(Vector3 dropPos, Ref<Transform> target, int32_t count,
                                                          bool manual) {
    return RunBurst(
        {BurstKind::WithTransform, dropPos, Vector3(0.0f), Vector3(0.0f), target, CountOrDefault(count), manual});
}

Routine CoinEffectManager::SpawnCoinsRoutineWithGroundPos(Vector3 dropPos, Vector3 groundPos, Ref<Transform> target,
                                                          int32_t count, bool manual) {
    return RunBurst(
        {BurstKind::WithGroundPos, dropPos, groundPos, Vector3(0.0f), target, CountOrDefault(count), manual});
}

Routine CoinEffectManager::SpawnCoinsRoutineWithGroundPosStatic(Vector3 dropPos, Vector3 groundPos, Vector3 collectPos,
                                                                int32_t count, bool manual) {
    return RunBurst(
        {BurstKind::WithGroundPosStatic, dropPos, groundPos, collectPos, {}, CountOrDefault(count), manual});
}

// Automatic mode following a transform. A null or destroyed transform is refused before any
// routine starts, so no coin leaves the pool.
void CoinEffectManager::SpawnCoinEffect(const Vector3& dropPos, Transform* collectTransform, int32_t count) {
    if (engine::IsNull(collectTransform)) {
        Log::Error("CoinEffectManager.SpawnCoinEffect: collectTransform 不能为 null");
        return;
    }
    StartRoutine(SpawnCoinsRoutineWithTransform(dropPos, Ref<Transform>(collectTransform), count, false));
}

void CoinEffectManager::SpawnCoinEffect(const Vector3& dropPos, const Vector3& collectPos, int32_t count) {
    StartRoutine(SpawnCoinsRoutine(dropPos, collectPos, count, false));
}

void CoinEffectManager::SpawnCoinEffectManual(const Vector3& dropPos, Transform* collectTransform, int32_t count) {
    if (engine::IsNull(collectTransform)) {
        Log::Error("CoinEffectManager.SpawnCoinEffectManual: collectTransform 不能为 null");
        return;
    }
    StartRoutine(SpawnCoinsRoutineWithTransform(dropPos, Ref<Transform>(collectTransform), count, true));
}

void CoinEffectManager::SpawnCoinEffectManual(const Vector3& dropPos, const Vector3& collectPos, int32_t count) {
    StartRoutine(SpawnCoinsRoutine(dropPos, collectPos, count, true));
}

void CoinEffectManager::SpawnCoinEffectWithGroundPos(const Vector3& dropPos, const Vector3& groundPos,
                                                     Transform* collectTransform, int32_t count, bool manual) {
    if (engine::IsNull(collectTransform)) {
        Log::Error("CoinEffectManager.SpawnCoinEffectWithGroundPos: collectTransform 不能为 null");
        return;
    }
    StartRoutine(SpawnCoinsRoutineWithGroundPos(dropPos, groundPos, Ref<Transform>(collectTransform), count, manual));
}

// Needs no null check: the point is copied into the burst, and each coin gets its own target
// object made from it.
void CoinEffectManager::SpawnCoinEffectWithGroundPos(const Vector3& dropPos, const Vector3& groundPos,
                                                     const Vector3& collectPos, int32_t count, bool manual) {
    StartRoutine(SpawnCoinsRoutineWithGroundPosStatic(dropPos, groundPos, collectPos, count, manual));
}

// Gives a fixed point the Transform that SetCollectTarget expects. RunBurst calls this once per
// coin, so a burst of 10 coins makes 10 such objects.
Transform* CoinEffectManager::CreateCollectTarget(const Vector3& collectPos) {
    GameObject* go = GameObject::Create(kCollectTargetName);
    go->transform()->SetParent(transform(), false);
    // Set after the parenting, so that attaching to the manager cannot shift the point.
    go->transform()->set_position(collectPos);
    // Schedules the destruction; the object is still alive when its transform is returned.
    engine::Destroy(go, kCollectTargetLifetime);
    return go->transform();
}

// Drops entries whose coin has been destroyed and logs only when there were some.
void CoinEffectManager::PurgeDestroyed() {
    const size_t removed = std::erase_if(waitingCoins, [](const Ref<CoinController>& c) { return !c; });
    if (removed > 0) Log::InfoF("清理了 {0} 个null金币引用", removed);
}

// Counts the listed coins that are waiting right now, which can be fewer than the list holds,
// since coins are listed before they are even enabled. The purge must come first because the count
// calls through each Ref without a check.
int32_t CoinEffectManager::GetWaitingCoinsCount() {
    PurgeDestroyed();
    const auto waiting = std::count_if(waitingCoins.begin(), waitingCoins.end(),
                                       [](const Ref<CoinController>& c) { return c->IsWaitingForCollection(); });
    Log::InfoF("等待列表状态: 总数={0}, 实际等待中={1}", waitingCoins.size(), waiting);
    return static_cast<int32_t>(waiting);
}

void CoinEffectManager::TriggerAllWaitingCoinsCollection() {
    Log::InfoF("开始强制触发所有金币收集，当前等待列表数量: {0}", waitingCoins.size());
    PurgeDestroyed();
    int waiting = 0, dropping = 0, bouncing = 0, collecting = 0, other = 0;
    // The triggers run on a copy: nothing a coin does may change the list under the loop.
    const std::vector<Ref<CoinController>> entries = waitingCoins;
    for (const auto& entry : entries) {
        CoinController* coin = entry.Get();
        // The purge ran before the copy, but a trigger earlier in this loop may have destroyed a
        // later coin.
        if (!coin) {
            ++other;
            continue;
        }
        // The state is tallied before the trigger, which may change it. The five counters add up
        // to entries.size().
        switch (coin->State()) {
            case CoinController::CoinState::WaitingForCollection:
                ++waiting;
                break;
            case CoinController::CoinState::Dropping:
                ++dropping;
                break;
            case CoinController::CoinState::Bouncing:
                ++bouncing;
                break;
            case CoinController::CoinState::Collecting:
                ++collecting;
                break;
            default:
                ++other;
                break;
        }
        coin->TriggerCollection();
    }
    Log::InfoF("金币状态统计 - 等待中: {0}, 掉落中: {1}, 弹跳中: {2}, 收集中: {3}, 其他: {4}", waiting, dropping,
               bouncing, collecting, other);
    waitingCoins.clear();
    Log::InfoF("强制触发了 {0} 个金币收集，等待列表已清空", entries.size());
}

// Coins in another state stay listed for a later call. With 5 listed coins of which 3 wait, 3 are
// triggered and 2 remain.
void CoinEffectManager::TriggerWaitingCoinsCollection() {
    Log::InfoF("开始触发等待中的金币收集，当前等待列表数量: {0}", waitingCoins.size());
    PurgeDestroyed();
    std::vector<CoinController*> triggered;
    const std::vector<Ref<CoinController>> entries = waitingCoins;
    for (const auto& entry : entries) {
        CoinController* coin = entry.Get();
        if (!coin || !coin->IsWaitingForCollection()) continue;
        coin->TriggerCollection();
        triggered.push_back(coin);
    }
    // Removal waits until all triggers have run. The raw pointers are compared by address and not
    // dereferenced, so a coin destroyed by its trigger does no harm here.
    for (CoinController* coin : triggered) {
        auto it = std::find_if(waitingCoins.begin(), waitingCoins.end(),
                               [coin](const Ref<CoinController>& c) { return c.Get() == coin; });
        // The entry may already be gone, since a coin returned to the pool is taken off the list
        // there.
        if (it != waitingCoins.end()) waitingCoins.erase(it);
    }
    Log::InfoF("触发了 {0} 个等待中的金币收集，列表中还剩余 {1} 个金币", triggered.size(), waitingCoins.size());
}

// Matches by address and removes duplicates too; a coin that is not listed leaves the list as it
// is.
void CoinEffectManager::RemoveFromWaitingList(const CoinController* coin) {
    std::erase_if(waitingCoins, [coin](const Ref<CoinController>& c) { return c.Get() == coin; });
}

// The table is built once and shared by all calls. A name it does not handle goes on to Behaviour,
// and the result tells whether either of them took the value.
bool CoinEffectManager::SetSerializedField(std::string_view name, const engine::SerializedValue& value) {
    static const engine::FieldSetters<CoinEffectManager> kFields{
        {"coinCount", engine::Into<CoinEffectManager>([](CoinEffectManager& m) -> int32_t& { return m.coinCount; })},
        {"spawnInterval",
         engine::Into<CoinEffectManager>([](CoinEffectManager& m) -> float& { return m.spawnInterval; })},
        {"spawnRadius", engine::Into<CoinEffectManager>([](CoinEffectManager& m) -> float& { return m.spawnRadius; })},
    };
    return kFields.Apply(*this, name, value) || Behaviour::SetSerializedField(name, value);
}

}  // namespace kelm::effects
