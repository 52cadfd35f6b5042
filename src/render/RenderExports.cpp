/*
 * Binds two render components to Lua. RegisterRenderExports passes one environment to a helper for
 * each class, and each helper describes its class through a chain of LuaClass calls with Behaviour
 * as the base. Member pointers are bound directly where the C++ signature serves as it is; lambdas
 * stand where an object must be made, a path checked, or an argument moved on.
 */
#include "render/RenderExports.h"

#include <optional>
#include <string>
#include <vector>

#include "core/PathGuard.h"
#include "engine/core/GameObject.h"
#include "engine/lua/LuaClass.h"
#include "engine/lua/LuaEnv.h"
#include "render/FogController.h"
#include "render/ParticleSpeedController.h"

namespace kelm::render {

using engine::Behaviour;
using engine::lua::LuaClass;
using engine::lua::LuaEnv;

namespace {

void RegisterParticleSpeedController(LuaEnv& env) {
    // No constructor is bound here, unlike for FogController. SetObjectParticleSpeed is bound as a
    // static, so it needs no instance.
    LuaClass<ParticleSpeedController, Behaviour>(env, "ParticleSpeedController")
        .Namespace("Tovarek")
        .Method("ResetParticleList", &ParticleSpeedController::ResetParticleList)
        .Method("ResetSpeed", &ParticleSpeedController::ResetSpeed)
        .Method("ClearList", &ParticleSpeedController::ClearList)
        .Static("SetObjectParticleSpeed", &ParticleSpeedController::SetObjectParticleSpeed);
}

void RegisterFogController(LuaEnv& env) {
    // A fog controller made from Lua lives on a scene object of its own, without a mesh.
    // WriteTexture's path, from a script, must lie in the app or persistent folder.
    LuaClass<FogController, Behaviour>(env, "FogController")
        .Namespace("Tovarek")
        .Constructor([] { return engine::GameObject::Create("FogController")->AddComponent<FogController>(); })
        .Method("InitData", &FogController::InitData)
        .Method("SetFogBuffer", &FogController::SetFogBuffer)
        .Method("InitFog", &FogController::InitFog)
        .Method("RefreshFog", &FogController::RefreshFog)
        .Method("WriteTexture",
                [](FogController& fog, const std::string& path) {
                    // WriteTexture receives the guard's result, not the script's raw string, so
                    // the check cannot be skipped from Lua through this binding.
                    return fog.WriteTexture(core::PathGuard::RequireInContentRoots(path, "FogController.WriteTexture"));
                })
        .Method("PlayFogAnim",
                [](FogController& fog, FogController::Callback call) { fog.PlayFogAnim(std::move(call)); })
        .Property(
            "disappearCurve", [](const FogController& fog) { return fog.disappearCurve; },
            [](FogController& fog, std::optional<engine::AnimationCurve> curve) {
                // An empty optional is stored like any other value, so a script that assigns none
                // removes the curve.
                fog.disappearCurve = std::move(curve);
            });
}

}  // namespace

void RegisterRenderExports(LuaEnv& env) {
    RegisterParticleSpeedController(env);
    RegisterFogController(env);
}

}  // namespace kelm::render
