/*
 * Forwards static calls to three singletons and keeps no state of its own. Item streaming goes to
 * SceneItemLoader, scene loads, ground tiles and the camera overlay go to SceneMainLoader, and the
 * follow target goes to CameraFllowMgr. Arguments pass through unchecked, so the rules on nulls
 * and ranges are those of the receiving method.
 */
#include "scenes/SceneMgrWraper.h"

#include <utility>

#include "scenes/SceneItemLoader.h"
#include "scenes/SceneMainLoader.h"
#include "world/CameraFllowMgr.h"

namespace kelm::scenes {

void SceneMgrWraper::InitSceneLoader(const std::string& rootTemplatePath, const std::string& scriptablePath,
                                     engine::Transform* parent) {
    SceneItemLoader::Instance()->InitSceneLoader(rootTemplatePath, scriptablePath, parent);
}

void SceneMgrWraper::AutoUpdateSceneLogic(engine::Transform* centerTran, float range) {
    SceneItemLoader::Instance()->AutoUpdateSceneLogic(centerTran, range);
}

void SceneMgrWraper::ManualUpdateSceneLogic(const engine::Vector3& centerP, float range) {
    SceneItemLoader::Instance()->ManualUpdateSceneLogic(centerP, range);
}

void SceneMgrWraper::ClearSceneLoader() { SceneItemLoader::Instance()->ClearSceneLoader(); }

// sceneName is handed on as a path: SceneMainLoader opens the bundle with the whole text and loads
// the scene named by its last part.
void SceneMgrWraper::LoadScene(const std::string& sceneName, std::function<void(bool)> callback) {
    SceneMainLoader::Instance()->LoadScene(sceneName, std::move(callback));
}

void SceneMgrWraper::InitializeGrounds(engine::Camera* camera, float length) {
    SceneMainLoader::Instance()->InitializeGrounds(camera, length);
}

void SceneMgrWraper::ResetGroundsPosition() { SceneMainLoader::Instance()->ResetGroundsPosition(); }

// Stops only the ground tiles; item streaming is ended by ClearSceneLoader.
void SceneMgrWraper::StopSceneLogic() { SceneMainLoader::Instance()->StopSceneLogic(); }

void SceneMgrWraper::FindAndOverlayStageCameraToMain(const std::string& stageCameraName) {
    SceneMainLoader::Instance()->FindAndOverlayStageCameraToMain(stageCameraName);
}

void SceneMgrWraper::SetCameraFollowTarget(engine::Transform* target) {
    world::CameraFllowMgr::Instance()->SetTarget(target);
}

}  // namespace kelm::scenes
