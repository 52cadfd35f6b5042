#include "render/RenderExports.h"

#include "engine/core/GameObject.h"
#include "engine/lua/LuaClass.h"
#include "render/ParticleSpeedController.h"

namespace kelm::render {

using engine::lua::LuaClass;

void RegisterRenderExports(engine::lua::LuaEnv& env) {
    LuaClass<ParticleSpeedController, engine::Behaviour>(env, "ParticleSpeedController")
        .Namespace("Tovarek")
        .Method("ResetParticleList", &ParticleSpeedController::ResetParticleList)
        .Method("ResetSpeed", &ParticleSpeedController::ResetSpeed)
        .Method("ClearList", &ParticleSpeedController::ClearList)
        .Static("SetObjectParticleSpeed", &ParticleSpeedController::SetObjectParticleSpeed);
}

}  // namespace kelm::render
