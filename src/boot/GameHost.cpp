#include "boot/GameHost.h"

#include <exception>
#include <string>

#include "boot/EntranceHost.h"
#include "boot/ProcessState.h"
#include "core/PointerPress.h"
#include "core/RoutineHost.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/device/Input.h"
#include "engine/log/Log.h"
#include "lua/LuaModule.h"

namespace kelm::boot {

engine::Ref<GameHost> GameHost::Instance;
engine::Vector2& GameHost::mousePosition = core::PointerPress::position;

void GameHost::Awake() {
    Instance = engine::Ref<GameHost>(this);
    core::RoutineHost::Set(this);
    engine::DontDestroyOnLoad(gameObject());
    ProcessState::Install();
    // The engine would log an error out of Awake and go on: without its entry module the
    // game never starts, so the start-up is failed for whoever watches it.
    try {
        lua::LuaModule::Instance().InitEnv();
        lua::LuaModule::Instance().CallScript("Init");
    } catch (const std::exception& e) {
        const std::string error = std::string("GameHost: the Lua module Init could not run: ") + e.what();
        engine::Log::Error(error);
        EntranceHost::ReportStartError(error);
    }
}

void GameHost::Update() {
    if (engine::Input::GetMouseButtonDown(0)) {
        const glm::vec3 p = engine::Input::mousePosition();
        mousePosition = engine::Vector2(p.x, p.y);
    }
    lua::LuaModule::Instance().Tick();
}

}  // namespace kelm::boot
