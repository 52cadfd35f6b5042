/*
 * Binds the static methods of SceneMgrWraper to a Lua class of the same name. Most are bound
 * directly by function pointer; lambdas step in where Lua may leave out an argument or where a Lua
 * callback has to be turned into a std::function.
 */
#include "scenes/ScenesExports.h"

#include <optional>
#include <string>
#include <utility>

#include "engine/core/Transform.h"
#include "engine/lua/LuaCallback.h"
#include "engine/lua/LuaClass.h"
#include "engine/lua/LuaEnv.h"
#include "engine/render/Camera.h"
#include "scenes/SceneMgrWraper.h"

namespace kelm::scenes {

using engine::Camera;
using engine::Transform;
using engine::Vector3;
using engine::lua::LuaCallback;
using engine::lua::LuaClass;
using engine::lua::LuaEnv;

void RegisterScenesExports(LuaEnv& env) {
    // The loaders' routine-returning members stay on the C++ side; Lua goes through the facade.
    LuaClass<SceneMgrWraper>(env, "SceneMgrWraper")
        .Static("InitSceneLoader",
                [](const std::string& rootTemplatePath, const std::string& scriptablePath,
                   std::optional<Transform*> parent) {
                    // A parent left out in Lua arrives as null, which leaves the root without a
                    // parent.
                    SceneMgrWraper::InitSceneLoader(rootTemplatePath, scriptablePath, parent.value_or(nullptr));
                })
        .Static("AutoUpdateSceneLogic", &SceneMgrWraper::AutoUpdateSceneLogic)
        .Static("ManualUpdateSceneLogic", &SceneMgrWraper::ManualUpdateSceneLogic)
        .Static("ClearSceneLoader", &SceneMgrWraper::ClearSceneLoader)
        .Static("LoadScene",
                [](const std::string& sceneName, std::optional<LuaCallback<bool>> callback) {
                    // An omitted callback becomes a default-constructed LuaCallback, so the load
                    // is started the same way in both cases.
                    LuaCallback<bool> kept = std::move(callback).value_or(LuaCallback<bool>());
                    // Captured by value because the scene load can finish frames after this
                    // binding has returned; a reference to the local would dangle by then.
                    SceneMgrWraper::LoadScene(sceneName, [kept](bool ok) { kept(ok); });
                })
        .Static("InitializeGrounds",
                [](Camera* camera, float length) { SceneMgrWraper::InitializeGrounds(camera, length); })
        .Static("ResetGroundsPosition", &SceneMgrWraper::ResetGroundsPosition)
        .Static("StopSceneLogic", &SceneMgrWraper::StopSceneLogic)
        .Static("FindAndOverlayStageCameraToMain", &SceneMgrWraper::FindAndOverlayStageCameraToMain)
        .Static("SetCameraFollowTarget", &SceneMgrWraper::SetCameraFollowTarget);
}

}  // namespace kelm::scenes
