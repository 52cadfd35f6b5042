/*
 * Registers what the app must be able to find by name: two built-in code units, then engine
 * components, shaders, and the component and data types of the subsystems. The units map type and
 * method strings to static functions, and start-up runs through those strings. EntranceHost::Start
 * invokes CoreMain.Init in the core unit, and CoreMain::gotoGame then invokes GameMain.Init in
 * "GameCode". Register therefore has to run before a scene holding an EntranceHost starts.
 */
#include "boot/Builtins.h"

#include "audio/AudioManager.h"
#include "audio/AudioMgr.h"
#include "audio/DefaultAudioBehaviour.h"
#include "audio/EventAudioBehaviour.h"
#include "audio/EventAudioTestView.h"
#include "boot/CoreMain.h"
#include "boot/EntranceHost.h"
#include "boot/FirstSceneChanger.h"
#include "boot/GameHost.h"
#include "boot/GameMain.h"
#include "boot/OnStartDestroy.h"
#include "core/PersistAcrossScenes.h"
#include "core/ThreadTest.h"
#include "effects/CoinController.h"
#include "effects/CoinEffectExample.h"
#include "effects/CoinEffectManager.h"
#include "effects/CoinPool.h"
#include "effects/GoldOreMgr.h"
#include "engine/codeunits/CodeUnits.h"
#include "engine/host/EngineComponents.h"
#include "engine/render/Graphics.h"
#include "lua/LuaAnimationEvent.h"
#include "lua/LuaBehaviour.h"
#include "net/NetworkManager.h"
#include "platform/CaptureScreen.h"
#include "platform/SdkMgr.h"
#include "platform/TovarekSDKListener.h"
#include "render/CameraRenderCapture.h"
#include "render/CharacterOutlineRenderFeature.h"
#include "render/CollectAllShader.h"
#include "render/DepthTextureManagerForRender.h"
#include "render/FogController.h"
#include "render/FogSettingAsset.h"
#include "render/FogSettingController.h"
#include "render/GrassCtrlSprite.h"
#include "render/GrassManager.h"
#include "render/LightMapLight.h"
#include "render/LightMapMgrInit.h"
#include "render/LightMapRecord.h"
#include "render/LightMapRender.h"
#include "render/LightMapRoot.h"
#include "render/LightMapTerrain.h"
#include "render/LightmapsToolEditor.h"
#include "render/ParticleSpeedController.h"
#include "render/TrailRendererController.h"
#include "resources/ObjectTemplateLoader.h"
#include "scenes/DeletedTransformData.h"
#include "scenes/SceneItemLoader.h"
#include "scenes/SceneMainLoader.h"
#include "scenes/TemplateLightmapsData.h"
#include "ui/UIAniCurveModel.h"
#include "world/AnimationC.h"
#include "world/AreaMap.h"
#include "world/AreaTest.h"
#include "world/AreaZoom.h"
#include "world/CameraConfigAsset.h"
#include "world/CameraConfigController.h"
#include "world/CameraControl.h"
#include "world/CameraFllowMgr.h"
#include "world/CameraFollower.h"
#include "world/ChessboardPlayWarper.h"
#include "world/LockRotation.h"
#include "world/PositionAnimAsset.h"
#include "world/PositionAnimController.h"
#include "world/SkeletonAnimListener.h"
#include "world/SkeletonAnimManager.h"
#include "world/SpritesAnimationControl.h"
#include "world/SwipeDetector.h"
#include "world/TempTileDrawer.h"
#include "world/TimelineSpeedChanger.h"
#include "world/UiAnimAsset.h"
#include "world/VideoPlayerController.h"
#include "world/WalkController.h"

namespace kelm::boot {

void Builtins::Register() {
    // The callback fills the unit with name-to-function entries. The strings must match those
    // passed to CodeUnits::Invoke exactly: a misspelt "CoreMain" or "Init" still compiles and
    // shows up at run time, when EntranceHost::Start throws because the call could not be made.
    engine::CodeUnits::RegisterBuiltin(EntranceHost::kCoreUnit, [](engine::CodeUnit& unit) {
        unit.AddStatic("CoreMain", "Init", &CoreMain::Init);
        unit.AddStatic("CoreMain", "gotoGame", &CoreMain::gotoGame);
        unit.AddStatic("CoreMain", "LoadHotAndEntry", &CoreMain::LoadHotAndEntry);
        unit.AddStatic("CoreMain", "setScreenMatch", &CoreMain::setScreenMatch);
        unit.AddStatic("CoreMain", "LoadGameAssembly", &CoreMain::LoadGameAssembly);
        unit.AddStatic("CoreMain", "Restart", &CoreMain::Restart);
        unit.AddStatic("CoreMain", "doRestart", &CoreMain::doRestart);
    });
    // CoreMain::gotoGame loads this unit by the same literal "GameCode" and invokes "GameMain",
    // "Init", so a rename has to be made in both places.
    engine::CodeUnits::RegisterBuiltin(
        "GameCode", [](engine::CodeUnit& unit) { unit.AddStatic("GameMain", "Init", &GameMain::Init); });

    engine::RegisterEngineComponents();
    engine::Graphics::RegisterBuiltinShaders();
    // From here on the calls are made for their effect; no result is used. A new component type
    // needs its own line to be nameable by boot scenes. FirstSceneChanger and EntranceHost carry
    // the boot itself: the first loads the scene "Game", the second starts the core unit there.
    FirstSceneChanger::StaticType();
    EntranceHost::StaticType();
    // CoreMain::gotoGame attaches a GameHost in code as its last step, because GameHost::Awake
    // starts the Lua environment.
    GameHost::StaticType();
    // The qualifier selects core's class; kelm::boot defines a class of the same name.
    core::PersistAcrossScenes::StaticType();
    core::ThreadTest::StaticType();
    OnStartDestroy::StaticType();
    // CoreMain::Init adds NetworkManager, CaptureScreen, SdkMgr and AudioMgr in code when their
    // object lacks them, so a boot scene may carry these components or leave them out.
    net::NetworkManager::StaticType();
    platform::CaptureScreen::StaticType();
    platform::TovarekSDKListener::StaticType();
    platform::SdkMgr::StaticType();
    audio::AudioMgr::StaticType();
    audio::AudioManager::StaticType();
    audio::EventAudioBehaviour::StaticType();
    audio::DefaultAudioBehaviour::StaticType();
    audio::EventAudioTestView::StaticType();
    // On a restart, CoreMain::doRestart removes a LuaBehaviour from the boot object before it
    // disposes the Lua environment.
    lua::LuaBehaviour::StaticType();
    lua::LuaAnimationEvent::StaticType();
    resources::ObjectTemplateLoader::StaticType();
    world::CameraControl::StaticType();
    world::CameraFollower::StaticType();
    world::CameraConfigController::StaticType();
    // Some types register through a Register function of their own instead of StaticType: this
    // one, DeletedTransformData, PositionAnimAsset, UiAnimAsset, UIAniCurveModel,
    // CharacterOutlineRenderFeature and FogSettingAsset.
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
    world::AreaMap::StaticType();
    world::AreaZoom::StaticType();
    world::AreaTest::StaticType();
    world::SkeletonAnimManager::StaticType();
    world::SkeletonAnimListener::StaticType();
    world::PositionAnimAsset::Register();
    world::UiAnimAsset::Register();
    ui::UIAniCurveModel::Register();
    world::PositionAnimController::StaticType();
    world::TimelineSpeedChanger::StaticType();
    world::SpritesAnimationControl::StaticType();
    world::WalkController::StaticType();
    world::AnimationC::StaticType();
    world::LockRotation::StaticType();
    world::VideoPlayerController::StaticType();
    world::TempTileDrawer::StaticType();
    // The one entry that goes through RegisterDataClass.
    render::LightMapRecord::RegisterDataClass();
    render::LightMapMgrInit::StaticType();
    render::LightMapRoot::StaticType();
    render::LightMapRender::StaticType();
    render::LightMapTerrain::StaticType();
    render::LightMapLight::StaticType();
    render::LightmapsToolEditor::StaticType();
    render::CharacterOutlineRenderFeature::Register();
    render::DepthTextureManagerForRender::StaticType();
    render::TrailRendererController::StaticType();
    render::ParticleSpeedController::StaticType();
    render::CameraRenderCapture::StaticType();
    render::CollectAllShader::StaticType();
    render::FogSettingAsset::Register();
    render::FogSettingController::StaticType();
    render::FogController::StaticType();
    render::GrassManager::StaticType();
    render::GrassCtrlSprite::StaticType();
}

}  // namespace kelm::boot
