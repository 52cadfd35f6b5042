#include "boot/Builtins.h"

#include "audio/AudioMgr.h"
#include "boot/CoreMain.h"
#include "boot/EntranceHost.h"
#include "boot/FirstSceneChanger.h"
#include "boot/GameHost.h"
#include "boot/GameMain.h"
#include "boot/OnStartDestroy.h"
#include "core/PersistAcrossScenes.h"
#include "effects/CoinController.h"
#include "effects/CoinEffectExample.h"
#include "effects/CoinEffectManager.h"
#include "effects/CoinPool.h"
#include "effects/GoldOreMgr.h"
#include "engine/codeunits/CodeUnits.h"
#include "engine/host/EngineComponents.h"
#include "lua/LuaAnimationEvent.h"
#include "lua/LuaBehaviour.h"
#include "net/NetworkManager.h"
#include "platform/CaptureScreen.h"
#include "platform/SdkMgr.h"
#include "resources/ObjectTemplateLoader.h"
#include "scenes/DeletedTransformData.h"
#include "scenes/SceneItemLoader.h"
#include "scenes/SceneMainLoader.h"
#include "scenes/TemplateLightmapsData.h"
#include "world/CameraConfigAsset.h"
#include "world/CameraConfigController.h"
#include "world/CameraControl.h"
#include "world/CameraFllowMgr.h"
#include "world/CameraFollower.h"
#include "world/ChessboardPlayWarper.h"
#include "world/SwipeDetector.h"

namespace kelm::boot {

void Builtins::Register() {
    engine::CodeUnits::RegisterBuiltin(EntranceHost::kCoreUnit, [](engine::CodeUnit& unit) {
        unit.AddStatic("CoreMain", "Init", &CoreMain::Init);
        unit.AddStatic("CoreMain", "gotoGame", &CoreMain::gotoGame);
        unit.AddStatic("CoreMain", "LoadHotAndEntry", &CoreMain::LoadHotAndEntry);
        unit.AddStatic("CoreMain", "setScreenMatch", &CoreMain::setScreenMatch);
        unit.AddStatic("CoreMain", "LoadGameAssembly", &CoreMain::LoadGameAssembly);
        unit.AddStatic("CoreMain", "Restart", &CoreMain::Restart);
        unit.AddStatic("CoreMain", "doRestart", &CoreMain::doRestart);
    });
    engine::CodeUnits::RegisterBuiltin(
        "GameCode", [](engine::CodeUnit& unit) { unit.AddStatic("GameMain", "Init", &GameMain::Init); });

    engine::RegisterEngineComponents();
    FirstSceneChanger::StaticType();
    EntranceHost::StaticType();
    GameHost::StaticType();
    core::PersistAcrossScenes::StaticType();
    OnStartDestroy::StaticType();
    net::NetworkManager::StaticType();
    platform::CaptureScreen::StaticType();
    platform::SdkMgr::StaticType();
    audio::AudioMgr::StaticType();
    lua::LuaBehaviour::StaticType();
    lua::LuaAnimationEvent::StaticType();
    resources::ObjectTemplateLoader::StaticType();
    world::CameraControl::StaticType();
    world::CameraFollower::StaticType();
    world::CameraConfigController::StaticType();
    world::CameraConfigAsset::Register();
    world::CameraFllowMgr::StaticType();
    world::SwipeDetector::StaticType();
    world::ChessboardPlayWarper::StaticType();
    effects::CoinController::StaticType();
    effects::CoinPool::StaticType();
    effects::CoinEffectManager::StaticType();
    effects::GoldOreMgr::StaticType();
    effects::CoinEffectExample::StaticType();
    scenes::SceneMainLoader::StaticType();
    scenes::SceneItemLoader::StaticType();
    scenes::TemplateLightmapsData::StaticType();
    scenes::DeletedTransformData::Register();
}

}  // namespace kelm::boot
