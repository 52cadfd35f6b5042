/*
 * Two separate jobs share this component: scene loads run as coroutines, and ground placement runs
 * once per frame from Update. LoadScene starts a routine that awaits the bundle, then hands its
 * outcome to LoadSceneAsync, which polls the engine's load operation and reports through the
 * callback. InitializeGrounds records the tiles, camera and length and raises initialized;
 * GroundStep does nothing without that flag and lowers it when a tile or the camera is gone. A
 * reset is only a request that the next GroundStep carries out.
 */
#include "scenes/SceneMainLoader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <utility>
#include <vector>

#include "engine/assets/SceneManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "engine/render/Camera.h"
#include "resources/ResMgr.h"

namespace kelm::scenes {

using engine::Camera;
using engine::GameObject;
using engine::Log;
using engine::Routine;
using engine::Vector3;

namespace {

// True when z matches neither slot. With slots 128 and 256, a tile at 128.05 is in place and one
// at 0 is off.
bool OffSlot(float z, float current, float next) {
    return std::fabs(z - current) > SceneMainLoader::kSlotTolerance &&
           std::fabs(z - next) > SceneMainLoader::kSlotTolerance;
}

// Opens the scene's bundle, then runs the scene load; a bundle step that fails outright counts
// as a bundle that did not open, and the scene load is tried all the same.
Routine BundleThenScene(SceneMainLoader* loader, std::string scenePathName, std::function<void(bool)> callback) {
    // Lives in the coroutine frame, so the lambda's reference stays valid while the bundle load is
    // suspended.
    bool isOk = false;
    try {
        co_await resources::ResMgr::Instance().LoadSceneBundle(scenePathName, [&isOk](bool ok) { isOk = ok; });
    } catch (const std::exception& e) {
        Log::WarningF("SceneMainLoader.LoadScene: the bundle of {0} could not be loaded: {1}", scenePathName, e.what());
        // The lambda may have reported true before the exception, so the failure has to overwrite
        // it.
        isOk = false;
    }
    const std::string sceneName = SceneMainLoader::SceneNameOf(scenePathName);
    Log::InfoF("SceneMainLoader.LoadScene: scene {0} of {1}", sceneName, scenePathName);
    co_await loader->LoadSceneAsync(sceneName, isOk, std::move(callback));
}

}  // namespace

// A path without a slash is returned whole; one that ends in a slash gives an empty name.
std::string SceneMainLoader::SceneNameOf(const std::string& scenePathName) {
    const size_t slash = scenePathName.rfind('/');
    return slash == std::string::npos ? scenePathName : scenePathName.substr(slash + 1);
}

// The routine takes both arguments by value because it can outlive this call; the outcome comes
// only through callback.
void SceneMainLoader::LoadScene(const std::string& scenePathName, std::function<void(bool)> callback) {
    StartRoutine(BundleThenScene(this, scenePathName, std::move(callback)));
}

Routine SceneMainLoader::LoadSceneAsync(std::string sceneName, bool isOk, std::function<void(bool)> callback) {
    const std::shared_ptr<engine::SceneLoadOperation> op = engine::SceneManager::LoadSceneAsync(sceneName);
    for (;;) {
        // Tested before the first wait, so a load that is already over calls back without costing
        // a frame.
        if (op->isDone()) {
            if (!op->succeeded()) {
                // It could not start, or a later load replaced it: no new scene, no overlay.
                Log::WarningF("SceneMainLoader: scene {0} was not loaded", sceneName);
                if (callback) callback(false);
                co_return;
            }
            // Done before the callback, so the caller's code runs after the overlay has been
            // attempted.
            FindAndOverlayStageCameraToMain(kStageCamera);
            if (callback) callback(isOk);
            co_return;
        }
        Log::InfoF("Scene loading progress: {0}", op->progress());
        co_await engine::NextFrame{};
    }
}

Routine SceneMainLoader::LoadEditorSceneAsync(std::string scenePathName, LoadSceneParameters parameters,
                                              std::function<void(bool)> callback) {
    (void)scenePathName;
    (void)parameters;
    if (callback) callback(false);
    co_return;
}

void SceneMainLoader::FindAndOverlayStageCameraToMain(const std::string& stageCameraName) {
    GameObject* stageObject = GameObject::Find(stageCameraName);
    Camera* stage = stageObject ? stageObject->GetComponent<Camera>() : nullptr;
    Camera* main = Camera::main();
    // Covers three cases: no object of that name, an object without a Camera, and no main camera.
    if (!stage || !main) {
        Log::Warning("未能找到Stage Camera或MainCamera，无法完成叠加处理");
        return;
    }
    Log::Info("找到Stage Camera，正在叠加到MainCamera上");
    if (stage == main) {
        // A camera cannot be drawn over itself; it keeps its settings.
        Log::WarningF("SceneMainLoader: the stage camera '{0}' is the main camera; nothing to overlay",
                      stageCameraName);
        return;
    }
    stage->set_depth(main->depth() + 1.0f);
    stage->set_rect(main->rect());
    stage->set_clearFlags(engine::CameraClearFlags::Depth);
    // Every host camera carries its pipeline data (render type, overlay stack), so there is
    // no case here of a camera without it to warn about.
    stage->set_renderType(engine::CameraRenderType::Overlay);
    // Looking in the stack first keeps a repeated call from adding the same camera twice. A
    // refused AddOverlay ends here, before the success message.
    const std::vector<Camera*> stack = main->overlays();
    if (std::find(stack.begin(), stack.end(), stage) == stack.end() && !main->AddOverlay(stage)) return;
    Log::InfoF("SceneMainLoader: '{0}' is now an overlay camera of '{1}'", stageObject->name(), main->name());
}

void SceneMainLoader::InitializeGrounds(Camera* camera, float length) {
    // The negated comparison refuses NaN as well as zero and negatives; GroundStep divides by this
    // length.
    if (!(length > 0.0f) || !std::isfinite(length)) {
        Log::WarningF(
            "SceneMainLoader.InitializeGrounds: the tile length must be a positive number, got {0}; "
            "the grounds are not set up",
            length);
        return;
    }
    mainCamera = engine::Ref<Camera>(camera);
    groundLength = length;
    const std::vector<GameObject*> tiles = GameObject::FindGameObjectsWithTag(kGroundTag);
    if (tiles.size() < 2) {
        Log::Error("场景中没有找到足够的SceneBoard标签的地面对象！");
        return;
    }
    GameObject* first = tiles[0];
    GameObject* second = tiles[1];
    // Sorted by z, whatever order the tag search returned them in.
    if (second->transform()->position().z < first->transform()->position().z) std::swap(first, second);
    jdby1 = engine::Ref<GameObject>(first);
    jdby2 = engine::Ref<GameObject>(second);
    jdby1InitialPos = first->transform()->position();
    jdby2InitialPos = second->transform()->position();
    initialized = mainCamera.IsAlive();
    badCameraWarned_ = false;
    if (!initialized) Log::Warning("SceneMainLoader.InitializeGrounds: no camera; the ground tiles do not follow");
}

// Ignored while the tiles are not following; the move itself waits for GroundStep.
void SceneMainLoader::ResetGroundsPosition() {
    if (initialized) needReset = true;
}

void SceneMainLoader::StopSceneLogic() { initialized = false; }

void SceneMainLoader::SetSceneObjectStatic(GameObject* go, bool isStatic) {
    if (engine::IsNull(go)) return;
    for (engine::Transform* child : go->transform()->children()) child->gameObject()->set_isStatic(isStatic);
}

void SceneMainLoader::Update() { GroundStep(); }

// Lowering initialized also limits the warning to one, since GroundStep then returns at its first
// test.
void SceneMainLoader::LoseGrounds(const char* what) {
    Log::WarningF(
        "SceneMainLoader: {0} was destroyed; the ground tiles stop following (StopSceneLogic "
        "before a scene change avoids this)",
        what);
    initialized = false;
}

// Sets x and y to 0 as well. The tile's direct children are non-static during the move and static
// afterwards, whatever they were before.
void SceneMainLoader::MoveTile(GameObject* tile, float z) {
    SetSceneObjectStatic(tile, false);
    tile->transform()->set_position(Vector3(0.0f, 0.0f, z));
    SetSceneObjectStatic(tile, true);
}

void SceneMainLoader::GroundStep() {
    if (!initialized) return;
    GameObject* tile1 = jdby1.Get();
    GameObject* tile2 = jdby2.Get();
    if (!tile1 || !tile2) return LoseGrounds("a ground tile");
    Camera* camera = mainCamera.Get();
    if (!camera) return LoseGrounds("the camera");

    if (needReset) {
        SetSceneObjectStatic(tile1, false);
        SetSceneObjectStatic(tile2, false);
        // Unlike MoveTile, this restores the full set-up positions, x and y included.
        tile1->transform()->set_position(jdby1InitialPos);
        tile2->transform()->set_position(jdby2InitialPos);
        SetSceneObjectStatic(tile1, true);
        SetSceneObjectStatic(tile2, true);
        needReset = false;
        // The camera's position plays no part in this step; the next one moves the tiles again if
        // they are off the camera's slots.
        return;
    }

    const float L = groundLength;
    const float z = camera->transform()->position().z;
    // floor rather than truncation keeps slots right below zero: with L 128, z 300 gives slot 2
    // and z -10 gives -1, where a plain cast would give 0. A non-finite z passes through for the
    // next test to refuse.
    const float slot = std::isfinite(z) ? std::floor(z / L) : z;
    // The slot number must be an int32; anything else has no defined conversion.
    if (!std::isfinite(slot) || slot < -2147483648.0f || slot >= 2147483648.0f) {
        if (!badCameraWarned_)
            Log::WarningF(
                "SceneMainLoader: the camera z {0} gives no tile slot for tiles {1} long; the tiles "
                "stay where they are",
                z, L);
        badCameraWarned_ = true;
        return;
    }
    badCameraWarned_ = false;
    // Held in 64 bits so that n + 1 cannot overflow at the highest int32 slot.
    const int64_t n = static_cast<int32_t>(slot);
    const float current = L * static_cast<float>(n);
    const float next = L * static_cast<float>(n + 1);
    // Both are read before any move, so the second test below judges where tile2 stood when the
    // step began.
    const float z1 = tile1->transform()->position().z;
    const float z2 = tile2->transform()->position().z;
    // With L 128, tiles at 0 and 128 and the camera at z 130, the slots are 128 and 256: tile1 is
    // off, so it goes to 128 and tile2 to 256.
    if (OffSlot(z1, current, next)) {
        MoveTile(tile1, current);
        MoveTile(tile2, next);
    }
    // Moving back from tiles at 256 and 384 to camera z 130, tile1 already fits slot 256, so tile2
    // takes 128. When both tiles are off, this block runs last and its placement stands.
    if (OffSlot(z2, current, next)) {
        MoveTile(tile2, current);
        MoveTile(tile1, next);
    }
}

}  // namespace kelm::scenes
