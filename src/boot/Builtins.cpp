#include "boot/Builtins.h"

#include "audio/AudioMgr.h"
#include "boot/CoreMain.h"
#include "boot/EntranceHost.h"
#include "boot/FirstSceneChanger.h"
#include "boot/GameHost.h"
#include "boot/GameMain.h"
#include "boot/OnStartDestroy.h"
#include "core/PersistAcrossScenes.h"
#include "engine/codeunits/CodeUnits.h"
#include "engine/host/EngineComponents.h"
#include "engine/render/Graphics.h"
#include "lua/LuaAnimationEvent.h"
#include "lua/LuaBehaviour.h"
#include "net/NetworkManager.h"
#include "platform/CaptureScreen.h"
#include "platform/SdkMgr.h"
#include "render/LightMapLight.h"
#include "render/LightMapMgrInit.h"
#include "render/LightMapRecord.h"
#include "render/LightMapRender.h"
#include "render/LightMapRoot.h"
#include "render/LightMapTerrain.h"
#include "render/LightmapsToolEditor.h"
#include "resources/ObjectTemplateLoader.h"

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
    engine::Graphics::RegisterBuiltinShaders();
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
    render::LightMapRecord::RegisterDataClass();
    render::LightMapMgrInit::StaticType();
    render::LightMapRoot::StaticType();
    render::LightMapRender::StaticType();
    render::LightMapTerrain::StaticType();
    render::LightMapLight::StaticType();
    render::LightmapsToolEditor::StaticType();
}

}  // namespace kelm::boot
