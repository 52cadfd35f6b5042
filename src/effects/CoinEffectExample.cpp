/*
 * Test bench for the coin effect: key presses spawn coins, trigger their collection or exercise
 * the pool, and the mouse drags the collection point. Start resolves the camera and the two
 * points; Update polls the keys and then the drag. The coins are handled by the CoinEffectManager
 * and CoinPool singletons, while this component picks the arguments and logs the outcome. Points
 * and camera are Refs checked before use, so a missing one leads to a fallback or to no action.
 */
#include "effects/CoinEffectExample.h"

#include <cmath>
#include <limits>
#include <memory>

#include "effects/CoinController.h"
#include "effects/CoinEffectManager.h"
#include "effects/CoinPool.h"
#include "engine/assets/FieldSetters.h"
#include "engine/assets/Material.h"
#include "engine/assets/Shader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/device/Input.h"
#include "engine/log/Log.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"

namespace kelm::effects {

using engine::GameObject;
using engine::Input;
using engine::Log;
using engine::Transform;
using engine::Vector3;

namespace {

// Looks up a scene object by name; role only words the log. A missing object gives an empty Ref,
// and SpawnTest then uses fixed positions.
engine::Ref<Transform> FindPoint(const char* name, const char* role) {
    if (GameObject* go = GameObject::Find(name)) {
        Log::InfoF("CoinEffectExample: {0} position from {1}", role, name);
        return engine::Ref<Transform>(go->transform());
    }
    Log::WarningF("CoinEffectExample: no {0} position: no object {1}", role, name);
    return {};
}

}  // namespace

void CoinEffectExample::Start() {
    engine::Camera* camera = engine::Camera::main();
    if (!camera) {
        // Without a main camera the first of all cameras serves; with none at all, dragging does
        // nothing.
        auto all = engine::Camera::allCameras();
        if (!all.empty()) camera = all.front();
    }
    mainCamera = engine::Ref<engine::Camera>(camera);
    // Points already set, for instance through SetSerializedField, win over the lookup by name.
    if (!dropPosition) dropPosition = FindPoint("drop_p", "drop");
    if (!collectPosition) collectPosition = FindPoint("collect_p", "collection");
    if (collectPosition && !indicator) CreateIndicator();
}

// Expects a live collectPosition, which Start checks. The sphere is not a child of that point, so
// HandleMouseDrag has to move both and OnDestroy has to remove it.
void CoinEffectExample::CreateIndicator() {
    GameObject* sphere = GameObject::Create(kIndicatorName);
    sphere->transform()->set_position(collectPosition->position());
    sphere->transform()->set_localScale(Vector3(0.5f));
    auto* renderer = sphere->AddComponent<engine::MeshRenderer>();
    // The renderer's own copy outlives this one: the indicator owns its material.
    engine::Material look(engine::Shader::Register(kIndicatorShader), "CollectPointIndicator");
    look.SetColor("_Color", engine::Color(0.0f, 1.0f, 0.0f, 1.0f));
    look.SetFloat("_Metallic", 0.5f);
    look.SetFloat("_Glossiness", 0.8f);
    renderer->set_sharedMaterial(&look);
    // Called for its effect, not its result: look is destroyed at the end of this function, and
    // without this call the renderer would be left with a pointer to it.
    renderer->material();
    indicator = engine::Ref<GameObject>(sphere);
}

void CoinEffectExample::OnDestroy() {
    if (GameObject* go = indicator.Get()) engine::Destroy(go);
}

void CoinEffectExample::UpdatePositions(Transform* newDropPos, Transform* newCollectPos) {
    dropPosition = engine::Ref<Transform>(newDropPos);
    collectPosition = engine::Ref<Transform>(newCollectPos);
}

// Separate ifs, so several keys pressed in the same frame all act, in this order.
void CoinEffectExample::Update() {
    if (Input::GetKeyDown(testKey)) SpawnTest(false);
    if (Input::GetKeyDown(testManualKey)) SpawnTest(true);
    if (Input::GetKeyDown(triggerCollectKey)) {
        auto* manager = CoinEffectManager::Instance();
        if (manager->GetWaitingCoinsCount() > 0) {
            manager->TriggerAllWaitingCoinsCollection();
            Log::Info("强制触发了所有金币收集（包括正在掉落的）");
        } else {
            Log::Info("当前没有金币需要收集");
        }
    }
    if (Input::GetKeyDown(triggerWaitingKey)) {
        auto* manager = CoinEffectManager::Instance();
        if (manager->GetWaitingCoinsCount() > 0) {
            manager->TriggerWaitingCoinsCollection();
            Log::Info("触发了等待中的金币收集");
        } else {
            Log::Info("当前没有等待收集的金币");
        }
    }
    if (Input::GetKeyDown(testPoolKey)) TestPool();
    if (Input::GetKeyDown(testGroundPosKey)) TestGroundPos();
    if (enableMouseDrag) HandleMouseDrag();
}

// Spawns between the two points if both are live, else from this object to 3 units above it; one
// live point alone is not used.
void CoinEffectExample::SpawnTest(bool manual) {
    auto* manager = CoinEffectManager::Instance();
    Transform* drop = dropPosition.Get();
    Transform* collect = collectPosition.Get();
    const bool tracked = drop && collect;
    const Vector3 from = tracked ? drop->position() : transform()->position();
    const Vector3 to = tracked ? collect->position() : transform()->position() + Vector3(0.0f, 3.0f, 0.0f);
    // Passing the Transform lets the coins follow a moving collection point; the Vector3 overload
    // fixes the goal at the time of the call.
    if (tracked) {
        if (manual)
            manager->SpawnCoinEffectManual(from, collect, testCoinCount);
        else
            manager->SpawnCoinEffect(from, collect, testCoinCount);
    } else {
        if (manual)
            manager->SpawnCoinEffectManual(from, to, testCoinCount);
        else
            manager->SpawnCoinEffect(from, to, testCoinCount);
    }
    if (manual)
        Log::InfoF("生成了 {0} 个手动收集金币，从 {1} 掉落，等待手动触发收集", testCoinCount, from);
    else if (tracked)
        Log::InfoF("生成了 {0} 个金币，从 {1} 掉落到 {2}，支持实时跟随收集点", testCoinCount, from, to);
    else
        Log::InfoF("生成了 {0} 个金币，从 {1} 掉落到 {2}，使用静态位置（不支持实时跟随）", testCoinCount, from, to);
}

// Round trip through the pool: take a coin, set it up if it has a controller, give it back. With
// no coin there is nothing to return, so it stops early.
void CoinEffectExample::TestPool() {
    Log::Info("=== 开始测试CoinPool ===");
    auto* pool = CoinPool::Instance();
    GameObject* coin = pool->GetCoin();
    if (!coin) {
        Log::Error("CoinPool.GetCoin() 返回了 null!");
        return;
    }
    Log::Info("获取到测试金币: " + coin->name());
    if (auto* controller = coin->GetComponent<CoinController>()) {
        Log::InfoF("找到CoinController组件: {0}", coin->name());
        controller->SetManualCollectMode(true);
        controller->SetCollectTarget(collectPosition.Get());
    } else {
        Log::Error("测试金币 " + coin->name() + " 没有CoinController组件!");
    }
    // Back in either case, so the round trip loses no coin.
    pool->ReturnCoin(coin);
    Log::Info("测试金币已归还到对象池");
    Log::Info("=== CoinPool测试完成 ===");
}

void CoinEffectExample::TestGroundPos() {
    const Vector3 drop(5.0f, 8.0f, 5.0f);
    const Vector3 ground(0.0f, 0.0f, 0.0f);
    // Read as a value, so dragging the collection point later does not change this run.
    const Vector3 collect = collectPosition ? collectPosition->position() : Vector3(0.0f, 3.0f, 0.0f);
    Log::Info("=== 测试指定地面位置效果 ===");
    Log::InfoF("起始位置: {0}, 指定地面位置: {1}, 收集位置: {2}", drop, ground, collect);
    auto* manager = CoinEffectManager::Instance();
    manager->StartRoutine(manager->SpawnCoinsRoutineWithGroundPosStatic(drop, ground, collect, 5, true));
    Log::Info("金币将从高空掉落到指定的地面位置，而不是自动计算的位置");
}

// World point under the mouse. A collider in dragLayerMask wins; otherwise the view ray is cut
// with the plane y = dragHeight. On false, point is left unwritten.
bool CoinEffectExample::PointerPoint(Vector3* point) const {
    const engine::Camera* camera = mainCamera.Get();
    if (!camera) return false;
    const engine::Ray ray = camera->ScreenPointToRay(Input::mousePosition());
    engine::RaycastHit hit;
    if (engine::Physics::Raycast(ray, &hit, std::numeric_limits<float>::infinity(), dragLayerMask)) {
        *point = hit.point;
        return true;
    }
    // Else the horizontal plane at the drag height, in front of the camera.
    if (std::fabs(ray.direction.y) < 1e-6f) return false;
    // Solves origin.y + distance * direction.y = dragHeight. Origin y 10, direction.y -0.5 and
    // height 0 give 20; a direction.y of 0.5 gives -20, a plane behind the camera, which the next
    // line refuses.
    const float distance = (dragHeight - ray.origin.y) / ray.direction.y;
    if (!(distance > 0.0f)) return false;
    *point = ray.GetPoint(distance);
    return true;
}

void CoinEffectExample::HandleMouseDrag() {
    Vector3 point;
    // A press starts a drag wherever the pointer finds a point; it need not be on the indicator.
    if (Input::GetMouseButtonDown(0) && PointerPoint(&point)) isDragging = true;
    if (Input::GetMouseButtonUp(0)) {
        isDragging = false;
        return;
    }
    if (!isDragging || !Input::GetMouseButton(0) || !PointerPoint(&point)) return;
    if (Transform* collect = collectPosition.Get()) {
        Vector3 p = collect->position();
        // Only x follows the pointer: a point (4, 0, 7) moves a target at (1, 3, 2) to (4, 3, 2).
        collect->set_position(Vector3(point.x, p.y, p.z));
    }
    if (GameObject* sphere = indicator.Get()) {
        Vector3 p = sphere->transform()->position();
        sphere->transform()->set_position(Vector3(point.x, p.y, p.z));
    }
}

bool CoinEffectExample::SetSerializedField(std::string_view name, const engine::SerializedValue& value) {
    using Self = CoinEffectExample;
    // Makes the setter for one key field. A value that is not a string or names no known key
    // leaves the field as it is.
    auto key = [](engine::KeyCode Self::*member) {
        return [member](Self& self, const engine::SerializedValue& v) {
            auto text = v.AsString();
            if (!text) return;
            if (auto code = engine::KeyCodeNamed(*text))
                self.*member = *code;
            else
                v.Warn("unknown key \"" + *text + "\"");
        };
    };
    auto point = [](engine::Ref<Transform> Self::*member) {
        return [member](Self& self, const engine::SerializedValue& v) {
            if (auto t = v.AsComponent<Transform>()) self.*member = engine::Ref<Transform>(*t);
        };
    };
    // Built once, at the first call, and shared by all instances: the setters get the object as an
    // argument and capture at most a member pointer.
    static const engine::FieldSetters<Self> kFields{
        {"dropPosition", point(&Self::dropPosition)},
        {"collectPosition", point(&Self::collectPosition)},
        {"testCoinCount", engine::Into<Self>([](Self& s) -> int32_t& { return s.testCoinCount; })},
        {"testKey", key(&Self::testKey)},
        {"testManualKey", key(&Self::testManualKey)},
        {"triggerCollectKey", key(&Self::triggerCollectKey)},
        {"triggerWaitingKey", key(&Self::triggerWaitingKey)},
        {"testPoolKey", key(&Self::testPoolKey)},
        {"testGroundPosKey", key(&Self::testGroundPosKey)},
        {"showManualCollectUI", engine::Into<Self>([](Self& s) -> bool& { return s.showManualCollectUI; })},
        {"enableMouseDrag", engine::Into<Self>([](Self& s) -> bool& { return s.enableMouseDrag; })},
        {"dragLayerMask", engine::Into<Self>([](Self& s) -> int32_t& { return s.dragLayerMask; })},
        {"dragHeight", engine::Into<Self>([](Self& s) -> float& { return s.dragHeight; })},
    };
    // A name not handled by the table goes on to the base class; the result tells whether either
    // took it.
    return kFields.Apply(*this, name, value) || Behaviour::SetSerializedField(name, value);
}

}  // namespace kelm::effects
