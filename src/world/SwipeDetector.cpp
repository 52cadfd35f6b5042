/*
 * Turns touches or mouse input into building clicks. Each frame Update reads one kind of input;
 * presses record a position and time, and a release close enough in both becomes a click. A click
 * casts a ray, picks a building and starts a coroutine that moves the camera, and the event is
 * raised once the camera has arrived or when no move is needed. The press, pinch and glide state
 * lives in the detector, while the listener list is static and shared by the whole process.
 */
#include "world/SwipeDetector.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>

#include "engine/assets/FieldSetters.h"
#include "engine/assets/SerializedField.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/device/Input.h"
#include "engine/device/Screen.h"
#include "engine/log/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Plane.h"
#include "engine/render/Camera.h"
#include "engine/ui/Stage.h"

namespace kelm::world {

using engine::GameObject;
using engine::Input;
using engine::Log;
using engine::TouchPhase;
using engine::Vector2;
using engine::Vector3;

// Being static, the list outlives any single detector, so a listener stays registered across
// scenes until it is removed or its Lua environment is disposed.
SwipeDetector::BuildingClickedEvent SwipeDetector::OnBuildingClicked;

namespace {

// Builds a setter for the serialized field table from a member pointer; M follows the member's
// type, so one helper serves the bool and float fields alike.
template <typename M>
auto Field(M SwipeDetector::*member) {
    return engine::Into<SwipeDetector>([member](SwipeDetector& s) -> M& { return s.*member; });
}

bool IsEnd(TouchPhase phase) { return phase == TouchPhase::Ended || phase == TouchPhase::Canceled; }

double Now() { return engine::Time::Current().time(); }

// A Lua listener whose environment is gone can never run again.
bool Disposed(const SwipeDetector::BuildingListener& listener) {
    // A nil function means the callback holds nothing from Lua, so it must not count as disposed;
    // only a function that was set and has become invalid does.
    const auto& fn = listener.luaFunction();
    return !fn.IsNil() && !fn.IsValid();
}

}  // namespace

// ---- the click event ---------------------------------------------------------

void SwipeDetector::BuildingClickedEvent::Add(const BuildingListener& listener) {
    // Each public operation purges dead listeners first, so Count and the search in Remove see
    // only those that can still run.
    DropDisposed();
    if (!listener) {
        Log::Warning("SwipeDetector.OnBuildingClicked: no listener given; ignored");
        return;
    }
    // No check for duplicates: a listener added twice is called twice and needs two removals.
    listeners_.push_back(listener);
}

void SwipeDetector::BuildingClickedEvent::Remove(const BuildingListener& listener) {
    DropDisposed();
    // Like adding, removing counts each time: the latest copy goes.
    auto it = std::find(listeners_.rbegin(), listeners_.rend(), listener);
    // A reverse iterator's base() is one element further on, hence the step before converting.
    // With A, B, A and a removal of A, the search stops at index 2 and exactly that element goes,
    // leaving A, B. An unknown listener changes nothing.
    if (it != listeners_.rend()) listeners_.erase(std::next(it).base());
}

void SwipeDetector::BuildingClickedEvent::Raise(GameObject* building) {
    DropDisposed();
    // Held as a Ref because a listener may destroy the building; it is looked up again before each
    // call, so later listeners never get a dangling pointer.
    const engine::Ref<GameObject> target(building);
    // Working on a copy keeps the loop valid when the list changes. A listener added during the
    // raise waits for the next one, and a listener removed during it is still called this time.
    const std::vector<BuildingListener> calls = listeners_;  // a listener may add or remove
    for (const BuildingListener& listener : calls) {
        GameObject* alive = target.Get();
        if (!alive) {
            Log::Warning(
                "SwipeDetector.OnBuildingClicked: the building is gone; the remaining listeners are not called");
            return;
        }
        // Checked again here because an earlier listener in this same round may have disposed the
        // environment.
        if (Disposed(listener)) continue;
        try {
            listener(alive);
        } catch (const std::exception& e) {
            Log::Error(std::string("SwipeDetector.OnBuildingClicked listener failed: ") + e.what());
        } catch (...) {
            Log::Error("SwipeDetector.OnBuildingClicked listener failed with an unknown exception");
        }
    }
}

size_t SwipeDetector::BuildingClickedEvent::Count() {
    DropDisposed();
    return listeners_.size();
}

void SwipeDetector::BuildingClickedEvent::DropDisposed() { std::erase_if(listeners_, Disposed); }

// ---- moments -------------------------------------------------------------------

void SwipeDetector::Start() {
    // The main camera is looked up once, here. Without it the reference stays null and taps,
    // pinches and centring do nothing beyond a warning.
    engine::Camera* camera = engine::Camera::main();
    if (!camera) {
        Log::Warning("SwipeDetector: 无法找到主相机");
        return;
    }
    mainCamera_ = camera;
    GameObject* holder = camera->gameObject();
    // Found by class name, the second name being tried only when the first is absent.
    engine::Component* follow = holder->GetComponent("CameraFollow");
    if (!follow) follow = holder->GetComponent("CameraFllowMgr");
    // Only a Behaviour can be enabled and disabled, so the cast is needed to switch the follow
    // off. It also yields null when neither component was found, so both cases end in the same
    // warning.
    if (auto* switchable = dynamic_cast<engine::Behaviour*>(follow)) {
        cameraFollowComponent_ = switchable;
    } else {
        Log::Warning("SwipeDetector: 未找到CameraFollow或CameraFllowMgr组件");
    }
}

void SwipeDetector::Update() {
    // Where touch is supported the mouse path never runs, so one tap is not handled twice.
    if (Input::touchSupported())
        UpdateTouches();
    else
        UpdateMouse();
}

void SwipeDetector::UpdateTouches() {
    const int count = Input::touchCount();
    if (count == 1) {
        const engine::Touch touch = Input::GetTouch(0);
        // One finger of a pinch is left. It is taken as a fresh press, so that its later release
        // is measured from here and not from a press made before the pinch.
        if (isPinching_) {
            isPinching_ = false;
            Log::Info("从双指缩放切换到单指拖动");
            HandlePress(touch.position);
            return;
        }
        switch (touch.phase) {
            case TouchPhase::Began:
                HandlePress(touch.position);
                break;
            case TouchPhase::Moved:
            case TouchPhase::Stationary:
                break;  // dragging does not move the camera
            case TouchPhase::Ended:
                HandleRelease(touch.position);
                break;
            case TouchPhase::Canceled:
                // A canceled touch clears the state without the tap test, so it can never click.
                HandleCancel();
                break;
        }
    } else if (count == 2) {
        if (!enableCameraZoom) return;
        // The drag ends before the pinch begins, so the two flags are not both set.
        if (isDragging_ && !isPinching_) {
            isDragging_ = false;
            Log::Info("从单指拖动切换到双指缩放");
        }
        HandlePinch();
    } else if (count >= 3 || isDragging_ || isPinching_) {
        isDragging_ = false;
        isPinching_ = false;
    }
}

void SwipeDetector::UpdateMouse() {
    const Vector2 pointer(Input::mousePosition());
    if (Input::GetMouseButtonDown(0)) {
        isPointerDown_ = true;
        pointerDownPosition_ = pointer;
        pointerDownTime_ = Now();
        HandlePress(pointer);
    } else if (Input::GetMouseButton(0)) {
        // held: dragging does not move the camera
    } else if (Input::GetMouseButtonUp(0)) {
        if (isPointerDown_ && enableClickDetection && IsTap(pointer)) Click(pointer);
        // Cleared before HandleRelease, which does its own tap test and would otherwise click a
        // second time.
        isPointerDown_ = false;
        HandleRelease(pointer);
    }

    if (!enableCameraZoom) return;
    const float scroll = Input::GetAxis("Mouse ScrollWheel");
    // The small threshold keeps axis noise near zero from switching the follow off.
    if (std::fabs(scroll) > 0.001f) {
        SwitchFollowOff("禁用CameraFollow组件（滚轮缩放）");
    } else {
        const bool left = Input::GetKey(engine::KeyCode::LeftShift);
        const bool right = Input::GetKey(engine::KeyCode::RightShift);
        if (left || right)
            Log::InfoF("按下Shift但滚轮无输入: LeftShift={0}, RightShift={1}, scroll={2}", left, right, scroll);
    }
}

// ---- pointer handling ------------------------------------------------------------

void SwipeDetector::HandlePress(const Vector2& position) {
    // Position and time are stored together because IsTap compares the release with both.
    isDragging_ = true;
    isPointerDown_ = true;
    pointerDownPosition_ = position;
    pointerDownTime_ = Now();
    SwitchFollowOff("Input.touchSupported, 禁用CameraFollow组件");
}

void SwipeDetector::HandleRelease(const Vector2& position) {
    if (isPointerDown_ && enableClickDetection && IsTap(position)) Click(position);
    HandleCancel();
}

void SwipeDetector::HandleCancel() {
    isDragging_ = false;
    isPointerDown_ = false;
}

void SwipeDetector::HandlePinch() {
    if (!mainCamera_) return;
    // True only on the first frame of a pinch, so the follow is switched off once per gesture.
    if (!isPinching_) {
        isPinching_ = true;
        SwitchFollowOff("禁用CameraFollow组件（缩放）");
    }
    // A finger lifted from the pair stays listed for that frame; the pinch ends only when
    // both have, so a finger left down is taken as a new press on the next frame.
    if (IsEnd(Input::GetTouch(0).phase) && IsEnd(Input::GetTouch(1).phase)) isPinching_ = false;
}

bool SwipeDetector::IsTap(const Vector2& releasePosition) const {
    // Both limits are strict: with the default threshold a release 49 pixels away after 0.9
    // seconds is a tap, while one at exactly 50 pixels or after a full second is not.
    return engine::Distance(pointerDownPosition_, releasePosition) < clickThreshold && Now() - pointerDownTime_ < 1.0;
}

void SwipeDetector::Click(const Vector2& screenPosition) {
    engine::Camera* camera = mainCamera_.Get();
    if (!camera) return;
    // Any UI object under the touch takes the tap, except the one named "_touchArea", which lets
    // it through to the world.
    if (engine::ui::Stage::exists()) {
        const auto over = engine::ui::Stage::inst().touchTarget();
        if (over && over->name != "_touchArea") return;  // the tap belongs to the UI
    }
    const engine::Ray ray = camera->ScreenPointToRay(Vector3(screenPosition.x, screenPosition.y, 0.0f));
    // Hits are tried in the order RaycastAll returns them. Those without a live object, the
    // "Building" tag or a BoxCollider are passed over, and the first that fits ends the search, so
    // a tap centres at most one building.
    for (const engine::RaycastHit& hit : engine::Physics::RaycastAll(ray, raycastDistance)) {
        GameObject* go = hit.collider ? hit.collider->gameObject() : nullptr;
        if (!go || !go->CompareTag("Building") || !go->GetComponent<engine::BoxCollider>()) continue;
        Log::Info("点击了建筑物: " + go->name());
        SwitchFollowOff("点击建筑物，禁用CameraFollow组件");
        CenterBuildingOnScreen(go);
        return;
    }
}

void SwipeDetector::SwitchFollowOff(std::string_view message) {
    engine::Behaviour* follow = cameraFollowComponent_.Get();
    // The enabled test makes repeated calls cheap and logs the message only when something
    // changes. Nothing in this class turns the follow back on.
    if (!follow || !follow->enabled()) return;
    follow->set_enabled(false);
    Log::Info(std::string(message));
}

// ---- centring --------------------------------------------------------------------

void SwipeDetector::CenterBuildingOnScreen(GameObject* building) {
    engine::Camera* camera = mainCamera_.Get();
    if (!camera) {
        Log::Warning("SwipeDetector.CenterBuildingOnScreen: no main camera; ignored");
        return;
    }
    if (!building) {
        Log::Warning("SwipeDetector.CenterBuildingOnScreen: no building; ignored");
        return;
    }
    // The running glide must stop first, or two routines would move the same camera. It raises no
    // event for its building.
    StopGlide();
    isMovingToCenter_ = true;

    const Vector3 b = building->transform()->position();
    const Vector3 centre(static_cast<float>(engine::Screen::width()) * 0.5f,
                         static_cast<float>(engine::Screen::height()) * 0.5f, 0.0f);
    const engine::Ray ray = camera->ScreenPointToRay(centre);
    // A horizontal plane at the building's own height, so the centre is compared at that level
    // whatever the ground below looks like.
    const engine::Plane ground(engine::Vector3Up(), b);
    float enter = 0.0f;
    if (!ground.Raycast(ray, enter)) {
        Log::Warning("无法计算屏幕中心与建筑物平面的交点");
        // The state is cleared before raising in each early exit too: a listener may start another
        // centring, and clearing afterwards would wipe the new glide's handle.
        EndGlide();
        OnBuildingClicked.Raise(building);
        return;
    }
    const Vector3 hit = ray.GetPoint(enter);
    engine::Transform* cameraTransform = camera->transform();
    const Vector3 start = cameraTransform->position();
    // The camera shifts by the gap between the building and the point now under the screen centre,
    // keeping its height. With the building at (5, 0, 3), the hit at (2, 0, -1) and the camera at
    // (0, 20, -10), the goal is (3, 20, -6).
    Vector3 goal(b.x - hit.x + start.x, start.y, b.z - hit.z + start.z);
    // The bounds win over centring: near an edge the building may end up off centre, yet the event
    // is still raised.
    goal.x = engine::Clamp(goal.x, minX, maxX);
    goal.z = engine::Clamp(goal.z, minZ, maxZ);

    const float distance = engine::Distance(start, goal);
    if (distance < 0.01f) {
        EndGlide();
        OnBuildingClicked.Raise(building);
        return;
    }
    // Time follows distance, so the speed stays constant: 5 units at 20 per second take 0.25
    // seconds. The test also avoids dividing by zero.
    const float duration = centerMoveSpeed > 0.0f ? distance / centerMoveSpeed : 0.0f;
    const std::string name = building->name();
    Log::InfoF("开始平滑移动到建筑物 {0}，距离: {1:F2}，预计时间: {2:F2}秒", name, distance, duration);
    if (!(duration > 0.0f)) {
        // No speed to glide at: go there at once.
        cameraTransform->set_position(goal);
        Log::Info("相机已移动完成，建筑物 " + name + " 已居中显示");
        EndGlide();
        OnBuildingClicked.Raise(building);
        return;
    }
    // The routine's first step runs now and its end comes at the earliest next frame, so
    // the handle is kept before the routine can forget it.
    centerMoveRoutine_ = StartRoutine(Glide(engine::Ref<GameObject>(building), name, start, goal, duration));
}

// The Ref and the name are taken by value because they must live in the coroutine across frames;
// the name can then still be logged after the building is destroyed.
engine::Routine SwipeDetector::Glide(engine::Ref<GameObject> building, std::string name, Vector3 start, Vector3 goal,
                                     float duration) {
    float elapsed = 0.0f;
    for (;;) {
        // Camera and building are looked up anew on each pass, since either may be destroyed
        // between frames.
        engine::Camera* camera = mainCamera_.Get();
        if (!camera) {
            Log::Warning("SwipeDetector: the main camera was destroyed while moving to building " + name +
                         "; the glide ends without a click");
            EndGlide();
            co_return;
        }
        if (!building) {
            Log::Warning("SwipeDetector: building " + name +
                         " was destroyed while the camera moved to it; the glide ends without a click");
            EndGlide();
            co_return;
        }
        // Tested before elapsed grows, so the first pass always moves and waits a frame. The goal
        // is set exactly here, so no rounding from the interpolation remains.
        if (elapsed >= duration) {
            camera->transform()->set_position(goal);
            break;
        }
        elapsed += engine::Time::Current().deltaTime();
        // The factor is capped at 1, so a long frame cannot carry the camera past the goal: 0.3
        // seconds elapsed of 0.25 gives 1, not 1.2.
        camera->transform()->set_position(start + (goal - start) * std::min(elapsed / duration, 1.0f));
        co_await engine::NextFrame{};
    }
    Log::Info("相机已移动完成，建筑物 " + name + " 已居中显示");
    // Forgotten before the listeners run, so one of them may start the next centring.
    EndGlide();
    OnBuildingClicked.Raise(building.Get());
}

// Leaves isMovingToCenter_ alone, because its caller sets it right afterwards.
void SwipeDetector::StopGlide() {
    if (centerMoveRoutine_.valid()) StopRoutine(centerMoveRoutine_);
    centerMoveRoutine_ = {};
}

// Only forgets the handle and does not stop the routine, as Glide calls it from inside itself.
void SwipeDetector::EndGlide() {
    centerMoveRoutine_ = {};
    isMovingToCenter_ = false;
}

bool SwipeDetector::SetSerializedField(std::string_view name, const engine::SerializedValue& value) {
    static const engine::FieldSetters<SwipeDetector> kFields{
        {"enableCameraZoom", Field(&SwipeDetector::enableCameraZoom)},
        {"enableClickDetection", Field(&SwipeDetector::enableClickDetection)},
        {"clickThreshold", Field(&SwipeDetector::clickThreshold)},
        {"raycastDistance", Field(&SwipeDetector::raycastDistance)},
        {"centerMoveSpeed", Field(&SwipeDetector::centerMoveSpeed)},
        {"minX", Field(&SwipeDetector::minX)},
        {"maxX", Field(&SwipeDetector::maxX)},
        {"minZ", Field(&SwipeDetector::minZ)},
        {"maxZ", Field(&SwipeDetector::maxZ)},
    };
    // Names the table does not take are offered to the base class.
    return kFields.Apply(*this, name, value) || Behaviour::SetSerializedField(name, value);
}

}  // namespace kelm::world
