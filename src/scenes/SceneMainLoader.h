#pragma once
// Loads a game scene whose content lives in a bundle, lays the scene's stage camera over the
// main camera once it has landed, and keeps two ground tiles leap-frogging under a camera
// that moves along z. A component singleton that survives scene loads; its loads are
// routines on it, the ground step runs in its Update.
#include <functional>
#include <string>

#include "core/BaseSingleton.h"
#include "engine/core/Routine.h"
#include "engine/math/Math.h"
#include "engine/object/Ref.h"

namespace kelm::engine {
class Camera;
class GameObject;
}  // namespace kelm::engine

namespace kelm::scenes {

// What an editor-only scene load would take; no field is read.
struct LoadSceneParameters {};

class SceneMainLoader : public core::BaseSingleton<SceneMainLoader> {
    KELM_COMPONENT(SceneMainLoader, Behaviour)
public:
    static constexpr const char* kGroundTag = "SceneBoard";
    static constexpr const char* kStageCamera = "Stage Camera";
    // How far (in z) a tile may sit off its slot and still count as in place.
    static constexpr float kSlotTolerance = 0.1f;

    engine::Ref<engine::GameObject> jdby1;  // the tile with the lower z at set-up
    engine::Ref<engine::GameObject> jdby2;
    float groundLength = 128.0f;
    engine::Ref<engine::Camera> mainCamera;
    bool initialized = false;
    engine::Vector3 jdby1InitialPos{0.0f, 0.0f, 0.0f};
    engine::Vector3 jdby2InitialPos{0.0f, 0.0f, 0.0f};
    bool needReset = false;

    // Opens the bundle of scenePathName's scene file on this component, then loads the scene
    // named after the path's last part ("Scenes/Main/City" loads "City") and calls back with
    // whether the bundle opened; false when the scene load could not start or never landed.
    void LoadScene(const std::string& scenePathName, std::function<void(bool)> callback);
    // The scene load proper: waits frame by frame until it has landed, overlays the stage
    // camera and calls back with isOk; with false, and no overlay, when it fails.
    engine::Routine LoadSceneAsync(std::string sceneName, bool isOk, std::function<void(bool)> callback);
    // Calls back with false: no editor loads here.
    engine::Routine LoadEditorSceneAsync(std::string scenePathName, LoadSceneParameters parameters,
                                         std::function<void(bool)> callback);

    // Makes the camera of the object named stageCameraName an overlay of the main camera,
    // one deeper, on the same viewport, clearing depth only.
    void FindAndOverlayStageCameraToMain(const std::string& stageCameraName);

    // Takes the first two active objects tagged "SceneBoard" as the tiles; they then follow
    // camera along z, `length` apart. A length that is not positive is refused.
    void InitializeGrounds(engine::Camera* camera, float length);
    // While the tiles follow: the next ground step puts them back where they were set up.
    void ResetGroundsPosition();
    // The tiles stop following and stay where they are.
    void StopSceneLogic();
    // The static flag of each direct child of go (not go's own, not deeper ones).
    static void SetSceneObjectStatic(engine::GameObject* go, bool isStatic);

    // The scene name of a scene path: the text after the last "/".
    static std::string SceneNameOf(const std::string& scenePathName);

    void Update() override;

private:
    // Once per frame while initialized.
    void GroundStep();
    // Stops the ground step: a tile or the camera is gone.
    void LoseGrounds(const char* what);
    static void MoveTile(engine::GameObject* tile, float z);

    bool badCameraWarned_ = false;  // one warning per run of unusable camera positions
};

}  // namespace kelm::scenes
