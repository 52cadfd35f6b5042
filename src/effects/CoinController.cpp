/*
 * Moves one pooled coin through its life, a step per frame. OnEnable resets the run state and
 * fills in missing positions; Update then runs the handler of the current state, and the handlers
 * themselves decide when the next state begins. Within collection, three flags order the rise, the
 * pause and the sink before the flight starts. The flight ends in CompleteCollection, which hands
 * the object to CoinPool, so the same component can run again at its next enabling.
 */
#include "effects/CoinController.h"

#include <algorithm>
#include <cmath>

#include "effects/CoinPool.h"
#include "engine/assets/Shader.h"
#include "engine/core/CloneMap.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "engine/math/Random.h"
#include "engine/render/TrailRenderer.h"

namespace kelm::effects {

using engine::Log;
using engine::Vector3;

namespace {

const Vector3 kUp(0.0f, 1.0f, 0.0f);
const Vector3 kDown(0.0f, -1.0f, 0.0f);

// The engine's vector equality with the origin.
bool IsZero(const Vector3& v) { return glm::dot(v, v) < 1e-10f; }

// Direction times speed times the frame, cut to the distance left so a step never
// passes its goal (at a low frame rate a full step would overshoot and swing forever).
Vector3 StepToward(const Vector3& from, const Vector3& to, float speed, float dt) {
    // Callers return early when within 0.3, 0.1 or 2.0 of their goal, so delta has a length here.
    // With speed 80, a frame of 0.05 s and 2.5 units left, the full step would be 4.0 and the coin
    // moves 2.5.
    const Vector3 delta = to - from;
    const float distance = glm::length(delta);
    const float step = std::min(speed * dt, distance);
    return from + engine::Normalize(delta) * step;
}

}  // namespace

CoinController::CoinController() = default;
CoinController::~CoinController() = default;

const char* CoinController::StateName(CoinState state) {
    switch (state) {
        case CoinState::Dropping:
            return "Dropping";
        case CoinState::Bouncing:
            return "Bouncing";
        case CoinState::WaitingForCollection:
            return "WaitingForCollection";
        case CoinState::Collecting:
            return "Collecting";
    }
    return "Unknown";
}

void CoinController::CopyFrom(const CoinController& source, const engine::CloneMap& map) {
    // A copy is a fresh coin: the settings and the trail child come along, the state of
    // the source's spawn and its trail material do not.
    dropHeight = source.dropHeight;
    dropDuration = source.dropDuration;
    bounceCount = source.bounceCount;
    bounceElasticity = source.bounceElasticity;
    bounceSpeedMultiplier = source.bounceSpeedMultiplier;
    collectTarget = map.Map(source.collectTarget);
    collectStartDelay = source.collectStartDelay;
    collectMinSpeed = source.collectMinSpeed;
    collectMaxSpeed = source.collectMaxSpeed;
    accelerationStartTime = source.accelerationStartTime;
    enableTrail = source.enableTrail;
    trailTime = source.trailTime;
    trailWidth = source.trailWidth;
    trailStartColor = source.trailStartColor;
    trailEndColor = source.trailEndColor;
    enableRotation = source.enableRotation;
    minRotationSpeed = source.minRotationSpeed;
    maxRotationSpeed = source.maxRotationSpeed;
    randomMoveInitialSpeed = source.randomMoveInitialSpeed;
    randomMoveFinalSpeed = source.randomMoveFinalSpeed;
    pauseDuration = source.pauseDuration;
    fallSpeed = source.fallSpeed;
    idleAnimationSpeed = source.idleAnimationSpeed;
    idleAnimationAmplitude = source.idleAnimationAmplitude;
    manualCollectMode = source.manualCollectMode;
    // With a plain copy the new coin would switch and clear the source's trail. An empty reference
    // is filled in by InitializeTrail.
    trailRenderer = map.Map(source.trailRenderer);
    trailObject = map.Map(source.trailObject);
}

Vector3 CoinController::Position() const { return transform()->position(); }
void CoinController::SetPosition(const Vector3& p) { transform()->set_position(p); }

Vector3 CoinController::Scatter(float radius) {
    auto& random = engine::Random::Shared();
    const float x = random.Range(-radius, radius);
    const float z = random.Range(-radius, radius);
    return Vector3(x, 0.0f, z);
}

// Restarts the choreography for a new spawn. Values not reset here are set on entry to their
// phase: idleTimer when waiting starts, collectTimer when the sink ends, the bounce height in
// StartNextBounce.
void CoinController::OnEnable() {
    currentState = CoinState::Dropping;
    dropTimer = 0.0f;
    collectDelayTimer = 0.0f;
    bounceTimer = 0.0f;
    pauseTimer = 0.0f;
    upwardDistance = 0.0f;
    currentBounceIndex = 0;
    isDoingRandomMove = false;
    isInPause = false;
    isSlowFalling = false;

    // A zero vector stands for "not set". Points given by SetPositions before enabling are
    // therefore kept, and so are those of an earlier spawn unless ClearPositions ran. A start
    // exactly at the origin is replaced by the coin's current position.
    if (IsZero(startPosition)) startPosition = Position();
    if (IsZero(groundPosition)) {
        groundPosition = startPosition + kDown * dropHeight + Scatter(2.0f);
        Log::InfoF("金币 {0} 使用默认地面位置计算: {1}", name(), groundPosition);
    }
    InitializeTrail();
    InitializeRotation();
    Log::InfoF("金币启用: {0}, 起始位置: {1}, 地面位置: {2}", name(), startPosition, groundPosition);
}

void CoinController::Update() {
    const float dt = engine::Time::Current().deltaTime();
    // Kept to log a change made by the handler. A state set between two updates, as by
    // TriggerCollection, is already in place here and is not logged.
    const CoinState before = currentState;
    switch (currentState) {
        case CoinState::Dropping:
            HandleDropPhase(dt);
            break;
        case CoinState::Bouncing:
            HandleBouncePhase(dt);
            break;
        case CoinState::WaitingForCollection:
            HandleWaitingPhase(dt);
            break;
        case CoinState::Collecting:
            HandleCollectPhase(dt);
            break;
    }
    if (currentState != before)
        Log::InfoF("金币 {0} 状态转换: {1} -> {2} (manualCollectMode: {3})", name(), StateName(before),
                   StateName(currentState), manualCollectMode);
    HandleRotation(dt);
}

void CoinController::SetPositions(const Vector3& startPos, const Vector3& groundPos) {
    startPosition = startPos;
    groundPosition = groundPos + Scatter(2.0f);
    SetPosition(startPosition);
    Log::InfoF("金币 {0} 设置位置: 起始={1}, 地面={2} (原始地面位置: {3})", name(), startPosition, groundPosition,
               groundPos);
}

// Does not move the coin. The drop reads groundPosition every frame, so a call in mid-drop bends
// the rest of the path toward the new point.
void CoinController::SetGroundPosition(const Vector3& targetGroundPosition) {
    groundPosition = targetGroundPosition + Scatter(2.0f);
    Log::InfoF("金币 {0} 设置地面落点位置: {1} (原始位置: {2})", name(), groundPosition, targetGroundPosition);
}

void CoinController::SetManualCollectMode(bool manual) {
    manualCollectMode = manual;
    Log::InfoF("设置金币收集模式: {0}, manual = {1}", name(), manual);
}

void CoinController::SetCollectTarget(engine::Transform* target) {
    collectTarget = engine::Ref<engine::Transform>(target);
}

void CoinController::ClearPositions() {
    startPosition = Vector3(0.0f);
    groundPosition = Vector3(0.0f);
}

// Cuts short whatever the coin is doing: with the delay at 0, the rise begins at the next Update
// from the current position. A coin already collecting starts its rise anew.
void CoinController::TriggerCollection() {
    if (!collectTarget) {
        Log::Warning("金币 " + name() + " 没有设置收集目标，无法触发收集");
        return;
    }
    collectDelayTimer = 0.0f;
    currentState = CoinState::Collecting;
    StartRandomMove();
    SetTrailEnabled(true);
}

void CoinController::InitializeBouncePhase() {
    currentBounceIndex = 0;
    bounceTimer = 0.0f;
    bounceStartPosition = groundPosition;
    StartNextBounce();
}

void CoinController::InitializeCollectPhase() { StartRandomMove(); }

// A straight line from start to landing plus a parabola that is 0 at both ends. At t = 0.5 the
// factor 4t(1 - t) is 1, so from y = 4 to y = 0 with dropHeight 2 the coin stands at 2 + 2 = 4.
void CoinController::HandleDropPhase(float dt) {
    dropTimer += dt;
    const float t = engine::Clamp01(dropTimer / dropDuration);
    SetPosition(engine::Lerp(startPosition, groundPosition, t) + kUp * (dropHeight * 4.0f * t * (1.0f - t)));
    if (t >= 1.0f) {
        currentBounceIndex = 0;
        bounceTimer = 0.0f;
        currentState = CoinState::Bouncing;
        bounceStartPosition = groundPosition;
        StartNextBounce();
    }
}

// Sets the height and length of the next bounce, or a height of 0 when none is left, which
// HandleBouncePhase takes as the end. The defaults give a base of 1 and heights of 1, 0.2 and
// 0.04.
void CoinController::StartNextBounce() {
    const int32_t i = currentBounceIndex;
    if (i < bounceCount) {
        const float base = dropHeight * 0.5f;
        const float h = base * std::pow(bounceElasticity, static_cast<float>(i));
        // Time goes with the square root of the height, as in free flight: 0.25 / 2.5 = 0.1 s for
        // the first bounce, about 0.045 s for the second. A dropHeight of 0 makes this NaN, but
        // the height of 0 ends the bouncing before the duration is read.
        bounceDuration = (dropDuration / bounceSpeedMultiplier) * std::sqrt(h / base);
        bounceTimer = 0.0f;
        currentBounceIndex = i + 1;
        currentBounceHeight = h;
    } else {
        currentBounceHeight = 0.0f;
    }
}

void CoinController::HandleBouncePhase(float dt) {
    // A bounce of 0.05 or lower is not played, so with the defaults the third, at 0.04, is
    // skipped. The negated test also ends the phase on a NaN height.
    if (currentBounceIndex > bounceCount || !(currentBounceHeight > 0.05f)) {
        SetPosition(groundPosition);
        if (manualCollectMode) {
            currentState = CoinState::WaitingForCollection;
            idleTimer = 0.0f;
            Log::Info("金币进入等待收集状态: " + name());
        } else {
            // The random part lets coins that land together leave at different times, by default
            // 0.3 to 0.5 s after landing.
            collectDelayTimer = collectStartDelay + engine::Random::Shared().Range(0.0f, 0.2f);
            currentState = CoinState::Collecting;
            StartRandomMove();
            SetTrailEnabled(true);
            Log::Info("金币进入自动收集状态: " + name());
        }
        return;
    }
    bounceTimer += dt;
    const float t = engine::Clamp01(bounceTimer / bounceDuration);
    SetPosition(bounceStartPosition + kUp * (currentBounceHeight * 4.0f * t * (1.0f - t)));
    if (t >= 1.0f) {
        bounceStartPosition = groundPosition;
        SetPosition(groundPosition);
        StartNextBounce();
    }
}

void CoinController::HandleWaitingPhase(float dt) {
    idleTimer += dt;
    SetPosition(groundPosition + kUp * (idleAnimationAmplitude * std::sin(idleTimer * idleAnimationSpeed)));
    const float whole = std::floor(idleTimer);
    // Logs once every five seconds, in the frame that crosses the whole second: a step from 4.99
    // to 5.01 logs, the next to 5.03 does not. The first frame stays silent because 0 < 0 is
    // false.
    if (static_cast<long long>(whole) % 5 == 0 && idleTimer - dt < whole)
        Log::InfoF("金币 {0} 正在等待收集中... (等待时间: {1:F1}s)", name(), idleTimer);
}

// Rises from wherever the coin is now, so callers must have placed it first. upwardDistance is
// kept because the later sink is a fifth of it.
void CoinController::StartRandomMove() {
    isDoingRandomMove = true;
    randomMoveStartPos = Position();
    upwardDistance = engine::Random::Shared().Range(4.0f, 6.0f);
    randomMoveTarget = randomMoveStartPos + Vector3(0.0f, upwardDistance, 0.0f);
}

// The checks stand in playing order and each returns, so one sub-step runs per frame and a flag
// left set by a later one cannot act early.
void CoinController::HandleCollectPhase(float dt) {
    if (collectDelayTimer > 0.0f) {
        collectDelayTimer -= dt;
        return;
    }
    if (isDoingRandomMove) {
        HandleRandomMove(dt);
        return;
    }
    if (isInPause) {
        HandlePause(dt);
        return;
    }
    if (isSlowFalling) {
        HandleSlowFall(dt);
        return;
    }
    collectTimer += dt;
    // A target that went away during the collection counts as reached: the coin would
    // otherwise fly on with nothing to reach.
    engine::Transform* target = collectTarget.Get();
    if (!target || engine::Distance(Position(), target->position()) < 2.0f) {
        CompleteCollection();
        return;
    }
    UpdateCollectSpeed();
    SetPosition(StepToward(Position(), target->position(), currentCollectSpeed, dt));
}

// Rises fast and slows near the top. The share of the way done is squared, so the speed falls
// late: half-way it is 25 - 0.25 * 22 = 19.5 with the defaults.
void CoinController::HandleRandomMove(float dt) {
    const Vector3 here = Position();
    if (engine::Distance(here, randomMoveTarget) < 0.3f) {
        isDoingRandomMove = false;
        isInPause = true;
        pauseTimer = 0.0f;
        SetPosition(randomMoveTarget);
        return;
    }
    const float total = engine::Distance(randomMoveStartPos, randomMoveTarget);
    const float p = total > 0.0f ? engine::Clamp01(engine::Distance(randomMoveStartPos, here) / total) : 1.0f;
    const float speed = engine::Lerp(randomMoveInitialSpeed, randomMoveFinalSpeed, p * p);
    SetPosition(StepToward(here, randomMoveTarget, speed, dt));
}

void CoinController::HandlePause(float dt) {
    pauseTimer += dt;
    // Wobbles around the fixed top point and not the current position, so the offsets do not add
    // up.
    SetPosition(randomMoveTarget + kUp * (0.05f * std::sin(8.0f * pauseTimer)));
    if (pauseTimer >= pauseDuration) {
        isInPause = false;
        StartSlowFall();
    }
}

void CoinController::StartSlowFall() {
    isSlowFalling = true;
    fallTargetPosition = Position() + kDown * (upwardDistance / 5.0f);
}

void CoinController::HandleSlowFall(float dt) {
    const Vector3 here = Position();
    if (engine::Distance(here, fallTargetPosition) < 0.1f) {
        isSlowFalling = false;
        SetPosition(fallTargetPosition);
        // The flight clock starts here, so time spent rising, pausing and sinking does not count
        // toward the acceleration.
        currentCollectSpeed = collectMinSpeed;
        collectTimer = 0.0f;
        return;
    }
    SetPosition(StepToward(here, fallTargetPosition, fallSpeed, dt));
}

void CoinController::UpdateCollectSpeed() {
    if (collectTimer < accelerationStartTime) {
        currentCollectSpeed = collectMinSpeed;
        return;
    }
    const float a = (collectTimer - accelerationStartTime) / 0.6f;
    float k;
    if (a < 0.0f) {
        k = 0.0f;
    } else if (a > 1.0f) {
        k = 1.0f;
    } else {
        const float a4 = a * a * a * a;
        k = a <= 0.5f ? a4 : a4 + (1.0f - a4) * engine::Clamp01((std::pow(2.0f, 6.0f * (a - 0.5f)) - 1.0f) / 7.0f);
    }
    currentCollectSpeed = collectMinSpeed + (collectMaxSpeed - collectMinSpeed) * engine::Clamp01(k);
}

// The trail is cleared first, so the next spawn draws no streak from here. Update still uses this
// component after the call, so ReturnCoin must not destroy the coin on the spot.
void CoinController::CompleteCollection() {
    SetTrailEnabled(false);
    CoinPool::Instance()->ReturnCoin(gameObject());
}

void CoinController::InitializeRotation() {
    if (!enableRotation) {
        rotationSpeed = 0.0f;
        return;
    }
    auto& random = engine::Random::Shared();
    rotationSpeed = random.Range(minRotationSpeed, maxRotationSpeed);
    if (random.Range(0, 2) == 1) rotationSpeed = -rotationSpeed;
}

void CoinController::HandleRotation(float dt) {
    if (!enableRotation || rotationSpeed == 0.0f) return;
    transform()->Rotate(kUp, rotationSpeed * dt, engine::Space::Self);
}

// Runs at each enabling: builds only the parts that are missing, then writes the trail settings
// again, so changed values take effect with the next spawn.
void CoinController::InitializeTrail() {
    if (!trailObject) {
        engine::GameObject* child = engine::GameObject::Create("TrailPoint");
        child->transform()->SetParent(transform(), false);
        child->transform()->set_localPosition(kDown * 0.3f);
        trailObject = engine::Ref<engine::GameObject>(child);
        trailRenderer.Reset();
    }
    if (!trailRenderer) {
        auto* renderer = trailObject->GetComponent<engine::TrailRenderer>();
        if (!renderer) renderer = trailObject->AddComponent<engine::TrailRenderer>();
        trailRenderer = engine::Ref<engine::TrailRenderer>(renderer);
    }
    if (enableTrail) {
        engine::TrailRenderer* trail = trailRenderer.Get();
        trail->set_time(trailTime);
        trail->set_startWidth(trailWidth);
        trail->set_endWidth(trailWidth * 0.5f);
        trail->set_startColor(trailStartColor);
        trail->set_endColor(trailEndColor);
        // One material for the coin's whole life: reused coins would otherwise pile up a
        // new material at every enabling.
        if (!trailMaterial) trailMaterial = CreateTrailMaterial();
        trail->set_sharedMaterial(trailMaterial.get());
        trail->set_minVertexDistance(0.1f);
        trail->set_textureMode(engine::LineTextureMode::Stretch);
        trail->set_sortingOrder(-1);
    }
    SetTrailEnabled(false);
}

std::unique_ptr<engine::Material> CoinController::CreateTrailMaterial() {
    Log::Info("哪儿在调用 Custom/TrailShader，使用备用shader");
    engine::Shader* shader = engine::Shader::Find(kTrailShader);
    if (!shader) {
        Log::Warning("找不到 Custom/TrailShader，使用备用shader");
        // Registering a taken name hands back the shader already there.
        shader = engine::Shader::Register(kFallbackTrailShader);
    }
    auto material = std::make_unique<engine::Material>(shader, "TrailMaterial");
    material->SetColor("_BaseColor", engine::Color(1.0f, 1.0f, 1.0f, 1.0f));
    return material;
}

// Clears when switching off, so points already laid do not show up at the next collection. With
// enableTrail off it touches nothing.
void CoinController::SetTrailEnabled(bool enabled) {
    engine::TrailRenderer* trail = trailRenderer.Get();
    if (!trail || !enableTrail) return;
    trail->set_enabled(enabled);
    if (!enabled) trail->Clear();
}

}  // namespace kelm::effects
