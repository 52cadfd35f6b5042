/*
 * Binds three board components to Lua, each with engine::Behaviour as its base. Scripts reach
 * CameraFllowMgr and SwipeDetector through a static Instance property, while ChessboardPlayWarper
 * offers static functions and a constructor. The quoted names are what scripts use, so renaming
 * one breaks its callers even though the C++ still compiles.
 */
#include "world/BoardExports.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/lua/LuaCallback.h"
#include "engine/lua/LuaClass.h"
#include "world/CameraFllowMgr.h"
#include "world/ChessboardPlayWarper.h"
#include "world/SwipeDetector.h"

namespace kelm::world {

using engine::lua::LuaClass;

void RegisterBoardExports(engine::lua::LuaEnv& env) {
    // The lambda asks for Instance() when it is called instead of capturing a pointer now, so it
    // holds no pointer from registration time.
    LuaClass<CameraFllowMgr, engine::Behaviour>(env, "CameraFllowMgr")
        .StaticProperty("Instance", [] { return CameraFllowMgr::Instance(); })
        .Method("SetTarget", &CameraFllowMgr::SetTarget)
        .Method("SetSmoothSpeed", &CameraFllowMgr::SetSmoothSpeed)
        .Method("SetEdgeOffsets", &CameraFllowMgr::SetEdgeOffsets)
        .Method("GetCameraFollow", &CameraFllowMgr::GetCameraFollow)
        .Method("CalculateScreenPosition", &CameraFllowMgr::CalculateScreenPosition);

    LuaClass<SwipeDetector, engine::Behaviour>(env, "SwipeDetector")
        .StaticProperty("Instance", [] { return SwipeDetector::Instance(); })
        .Method("CenterBuildingOnScreen", &SwipeDetector::CenterBuildingOnScreen);

    // Each construction from Lua creates another GameObject; the static functions need no instance
    // from the script.
    LuaClass<ChessboardPlayWarper, engine::Behaviour>(env, "ChessboardPlayWarper")
        // A component needs an object: the new one is the facade's own.
        .Constructor(
            [] { return engine::GameObject::Create("ChessboardPlayWarper")->AddComponent<ChessboardPlayWarper>(); })
        .Static("SetCameraTarget", &ChessboardPlayWarper::SetCameraTarget)
        .Static("SetCameraFollowEnabled", &ChessboardPlayWarper::SetCameraFollowEnabled)
        .Static("SetSmoothSpeed", &ChessboardPlayWarper::SetSmoothSpeed)
        .Static("addClickBuildingListener", &ChessboardPlayWarper::addClickBuildingListener);
}

}  // namespace kelm::world
