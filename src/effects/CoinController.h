/*
 * Holds one coin's settings, its run-time state and the calls that steer it. A spawner supplies
 * points, mode and target; Update then drives everything from currentState, and the const getters
 * let others watch without changing anything. The target, the trail child and its renderer are
 * held as Refs, while the trail material is owned by the coin itself.
 */
#pragma once
// One coin's choreography: drop on an arc to its landing point, bounce, then wait for a
// trigger (manual mode) or collect by itself: rise, pause with a wobble, sink, and an
// accelerating flight to the collection target, where the coin goes back to the pool.
#include <cstdint>
#include <memory>

#include "engine/assets/Material.h"
#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/object/Ref.h"

namespace kelm::engine {
class GameObject;
class TrailRenderer;
class Transform;
}  // namespace kelm::engine

namespace kelm::effects {

class CoinController : public engine::Behaviour {
    KELM_COMPONENT(CoinController, engine::Behaviour)
public:
    // Update picks its handler by this value. A coin left alone passes the states in order,
    // skipping WaitingForCollection unless it is in manual mode.
    enum class CoinState : int32_t { Dropping = 0, Bouncing = 1, WaitingForCollection = 2, Collecting = 3 };

    static constexpr const char* kTrailShader = "Custom/TrailShader";
    static constexpr const char* kFallbackTrailShader = "Sprites/Default";

    CoinController();
    ~CoinController() override;

    void OnEnable() override;
    void Update() override;

    // Start and landing point of this spawn; the landing point gets a sideways scatter.
    void SetPositions(const engine::Vector3& startPos, const engine::Vector3& groundPos);
    void SetGroundPosition(const engine::Vector3& targetGroundPosition);
    // Read when the bouncing ends: a coin already waiting stays there until TriggerCollection,
    // whatever is set later.
    void SetManualCollectMode(bool manual);
    // Needed before TriggerCollection. An automatic coin without a target still rises, pauses and
    // sinks, then counts as collected.
    void SetCollectTarget(engine::Transform* target);
    // Starts collecting now, from any state; refused (with a warning) without a live target.
    void TriggerCollection();

    bool IsWaitingForCollection() const { return currentState == CoinState::WaitingForCollection; }
    bool IsDropping() const { return currentState == CoinState::Dropping; }
    bool IsBouncing() const { return currentState == CoinState::Bouncing; }
    bool IsCollecting() const { return currentState == CoinState::Collecting; }

    // This call and the next prepare a phase without setting currentState, so on their own they do
    // not switch the coin to it.
    void InitializeBouncePhase();
    void InitializeCollectPhase();
    // Forgets the start and landing points of the spawn that ended.
    void ClearPositions();

    // Read-only views of the run-time state.
    CoinState State() const { return currentState; }
    // Null when no target is set or the target is gone.
    engine::Transform* CollectTarget() const { return collectTarget.Get(); }
    bool ManualCollectMode() const { return manualCollectMode; }
    const engine::Vector3& StartPosition() const { return startPosition; }
    const engine::Vector3& GroundPosition() const { return groundPosition; }
    float CurrentCollectSpeed() const { return currentCollectSpeed; }
    // Ends at or slightly below 0: with 0.01 left and a frame of 0.016 it stops at -0.006.
    float CollectDelayTimer() const { return collectDelayTimer; }
    float UpwardDistance() const { return upwardDistance; }
    float CurrentBounceHeight() const { return currentBounceHeight; }
    float BounceDuration() const { return bounceDuration; }
    // Counts the bounces begun, so it is 1 during the first.
    int CurrentBounceIndex() const { return currentBounceIndex; }
    float RotationSpeed() const { return rotationSpeed; }
    bool IsDoingRandomMove() const { return isDoingRandomMove; }
    bool IsInPause() const { return isInPause; }
    bool IsSlowFalling() const { return isSlowFalling; }
    const engine::Vector3& RandomMoveTarget() const { return randomMoveTarget; }
    const engine::Vector3& FallTargetPosition() const { return fallTargetPosition; }
    engine::TrailRenderer* Trail() const { return trailRenderer.Get(); }
    // The coin's one trail material, made at its first enabling with a trail.
    engine::Material* TrailMaterial() const { return trailMaterial.get(); }

    static const char* StateName(CoinState state);

private:
    void CopyFrom(const CoinController& source, const engine::CloneMap& map);

    void HandleDropPhase(float dt);
    void StartNextBounce();
    void HandleBouncePhase(float dt);
    void HandleWaitingPhase(float dt);
    void HandleCollectPhase(float dt);
    void StartRandomMove();
    void HandleRandomMove(float dt);
    void HandlePause(float dt);
    void StartSlowFall();
    void HandleSlowFall(float dt);
    void UpdateCollectSpeed();
    void CompleteCollection();
    void InitializeRotation();
    void HandleRotation(float dt);
    void InitializeTrail();
    std::unique_ptr<engine::Material> CreateTrailMaterial();
    void SetTrailEnabled(bool enabled);
    engine::Vector3 Scatter(float radius);
    engine::Vector3 Position() const;
    void SetPosition(const engine::Vector3& p);

    // Settings.
    float dropHeight = 2.0f;
    float dropDuration = 0.25f;
    int32_t bounceCount = 3;
    // Share of the height kept from bounce to bounce; the first reaches half of dropHeight, the
    // second that times this value.
    float bounceElasticity = 0.2f;
    // Divides dropDuration, so a larger value makes shorter bounces: 0.25 / 2.5 = 0.1 s for the
    // first.
    float bounceSpeedMultiplier = 2.5f;
    engine::Ref<engine::Transform> collectTarget;
    // Used in automatic mode, with a random 0 to 0.2 s added; TriggerCollection sets the delay to
    // 0 instead.
    float collectStartDelay = 0.3f;
    float collectMinSpeed = 20.0f;
    float collectMaxSpeed = 80.0f;
    // Seconds of flight at collectMinSpeed before the speed-up begins; 0 speeds up at once.
    float accelerationStartTime = 0.0f;
    bool enableTrail = true;
    float trailTime = 0.15f;
    float trailWidth = 0.35f;
    engine::Color trailStartColor{1.0f, 1.0f, 0.6f, 0.8f};
    engine::Color trailEndColor{1.0f, 1.0f, 0.6f, 0.0f};
    bool enableRotation = true;
    float minRotationSpeed = 30.0f;
    float maxRotationSpeed = 120.0f;
    float randomMoveInitialSpeed = 25.0f;
    float randomMoveFinalSpeed = 3.0f;
    float pauseDuration = 0.15f;
    float fallSpeed = 2.0f;
    float idleAnimationSpeed = 1.0f;
    float idleAnimationAmplitude = 0.1f;

    // Run-time state.
    CoinState currentState = CoinState::Dropping;
    // This and groundPosition use zero for "not set", which OnEnable tests.
    engine::Vector3 startPosition{0.0f};
    engine::Vector3 groundPosition{0.0f};
    engine::Vector3 bounceStartPosition{0.0f};
    float dropTimer = 0.0f;
    float collectDelayTimer = 0.0f;
    float collectTimer = 0.0f;
    float bounceTimer = 0.0f;
    float currentCollectSpeed = 0.0f;
    // Sub-steps of Collecting, tested in the order random move, pause, slow fall; with all three
    // false the coin flies to the target.
    bool isDoingRandomMove = false;
    engine::Vector3 randomMoveTarget{0.0f};
    engine::Vector3 randomMoveStartPos{0.0f};
    bool isInPause = false;
    float pauseTimer = 0.0f;
    bool isSlowFalling = false;
    engine::Vector3 fallTargetPosition{0.0f};
    float upwardDistance = 0.0f;
    float rotationSpeed = 0.0f;
    int32_t currentBounceIndex = 0;
    float currentBounceHeight = 0.0f;
    float bounceDuration = 0.0f;
    engine::Ref<engine::TrailRenderer> trailRenderer;
    // Child that carries the trail, 0.3 below the coin when InitializeTrail has to create it.
    engine::Ref<engine::GameObject> trailObject;
    bool manualCollectMode = false;
    float idleTimer = 0.0f;
    std::unique_ptr<engine::Material> trailMaterial;
};

}  // namespace kelm::effects
