#include "boot/GameHost.h"

#include "boot/ProcessState.h"
#include "core/PointerPress.h"
#include "core/RoutineHost.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/device/Input.h"
#include "lua/LuaModule.h"

namespace kelm::boot {

engine::Ref<GameHost> GameHost::Instance;
engine::Vector2& GameHost::mousePosition = core::PointerPress::position;

void GameHost::Awake() {
    Instance = engine::Ref<GameHost>(this);
    core::RoutineHost::Set(this);
    engine::DontDestroyOnLoad(gameObject());
    ProcessState::Install();
    lua::LuaModule::Instance().InitEnv();
    lua::LuaModule::Instance().CallScript("Init");
}

void GameHost::Update() {
    if (engine::Input::GetMouseButtonDown(0)) {
        const glm::vec3 p = engine::Input::mousePosition();
        mousePosition = engine::Vector2(p.x, p.y);
    }
    lua::LuaModule::Instance().Tick();
}

}  // namespace kelm::boot
