#pragma once
// The static facade through which Lua drives the scene loaders: item streaming, scene loads,
// ground tiles and the camera follow.
#include <functional>
#include <string>

#include "engine/math/Math.h"

namespace kelm::engine {
class Camera;
class Transform;
}  // namespace kelm::engine

namespace kelm::scenes {

class SceneMgrWraper {
public:
    // Item streaming (SceneItemLoader).
    static void InitSceneLoader(const std::string& rootTemplatePath, const std::string& scriptablePath,
                                engine::Transform* parent);
    static void AutoUpdateSceneLogic(engine::Transform* centerTran, float range);
    static void ManualUpdateSceneLogic(const engine::Vector3& centerP, float range);
    static void ClearSceneLoader();

    // Scene loads and ground tiles (SceneMainLoader).
    static void LoadScene(const std::string& sceneName, std::function<void(bool)> callback);
    static void InitializeGrounds(engine::Camera* camera, float length);
    static void ResetGroundsPosition();
    static void StopSceneLogic();
    static void FindAndOverlayStageCameraToMain(const std::string& stageCameraName);

    // The world map's camera follow.
    static void SetCameraFollowTarget(engine::Transform* target);
};

}  // namespace kelm::scenes
