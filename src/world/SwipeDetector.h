#pragma once
// Board input: any press, pinch or wheel switches the camera follow off; a short tap on a
// building glides the camera until the building is centred, then tells the listeners.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/BaseSingleton.h"
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/lua/LuaCallback.h"
#include "engine/math/Math.h"
#include "engine/object/Ref.h"

namespace kelm::engine {
class Camera;
class GameObject;
}  // namespace kelm::engine

namespace kelm::world {

class SwipeDetector : public core::BaseSingleton<SwipeDetector> {
    KELM_COMPONENT(SwipeDetector, engine::Behaviour)
public:
    using BuildingListener = engine::lua::LuaCallback<engine::GameObject*>;

    // Listeners of building clicks, for the whole process. A Lua listener goes with its
    // environment: once that is disposed the listener is dropped, never called.
    class BuildingClickedEvent {
    public:
        void Add(const BuildingListener& listener);
        void Remove(const BuildingListener& listener);
        // Calls each listener with the building; one that fails is logged and the rest still run.
        void Raise(engine::GameObject* building);
        size_t Count();

    private:
        void DropDisposed();
        std::vector<BuildingListener> listeners_;
    };
    static BuildingClickedEvent OnBuildingClicked;

    bool enableCameraZoom = true;
    bool enableClickDetection = true;
    float clickThreshold = 50.0f;  // pixels between press and release
    float raycastDistance = 1000.0f;
    float centerMoveSpeed = 20.0f;  // world units per second; 0 or less jumps to the goal
    float minX = -18.0f, maxX = 18.0f;
    float minZ = -26.0f, maxZ = 10.0f;

    // Glides the main camera until the building is under the screen centre, within the
    // bounds, then raises OnBuildingClicked. A glide under way is replaced from where the
    // camera is; a building destroyed on the way ends it without the event.
    void CenterBuildingOnScreen(engine::GameObject* building);
    bool IsMovingToCenter() const { return isMovingToCenter_; }

    bool SetSerializedField(std::string_view name, const engine::SerializedValue& value) override;

protected:
    void Start() override;
    void Update() override;

private:
    void UpdateTouches();
    void UpdateMouse();
    void HandlePress(const engine::Vector2& position);
    void HandleRelease(const engine::Vector2& position);
    void HandleCancel();
    void HandlePinch();
    bool IsTap(const engine::Vector2& releasePosition) const;
    void Click(const engine::Vector2& screenPosition);
    void SwitchFollowOff(std::string_view message);
    void StopGlide();
    void EndGlide();
    engine::Routine Glide(engine::Ref<engine::GameObject> building, std::string name, engine::Vector3 start,
                          engine::Vector3 goal, float duration);

    engine::Ref<engine::Camera> mainCamera_;
    engine::Ref<engine::Behaviour> cameraFollowComponent_;
    bool isDragging_ = false;
    bool isPinching_ = false;
    bool isPointerDown_ = false;
    engine::Vector2 pointerDownPosition_{0.0f, 0.0f};
    double pointerDownTime_ = 0.0;
    bool isMovingToCenter_ = false;
    engine::RoutineHandle centerMoveRoutine_;
};

}  // namespace kelm::world
