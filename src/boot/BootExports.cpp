/*
 * Publishes the start-up classes to a Lua environment and chains the export registration of the
 * other subsystems. RegisterAllExports passes one LuaEnv through the subsystems in turn and ends
 * with RegisterBootExports, which binds the four boot classes. ProcessState::Install hands
 * RegisterAllExports to LuaModule as its export registrar, which ties this code to the creation of
 * the Lua side.
 */
#include "boot/BootExports.h"

#include "audio/AudioExports.h"
#include "boot/CoreMain.h"
#include "boot/EntranceHost.h"
#include "boot/GameHost.h"
#include "boot/GameMain.h"
#include "core/CoreExports.h"
#include "effects/EffectsExports.h"
#include "engine/host/EngineExports.h"
#include "engine/lua/LuaClass.h"
#include "engine/lua/LuaEnv.h"
#include "hotupdate/HotUpdateExports.h"
#include "lua/LuaExports.h"
#include "net/NetExports.h"
#include "platform/PlatformExports.h"
#include "render/RenderExports.h"
#include "resources/ResourcesExports.h"
#include "scenes/ScenesExports.h"
#include "ui/UiExports.h"
#include "world/WorldExports.h"

namespace kelm::boot {

using namespace kelm::engine;
using engine::lua::LuaClass;
using engine::lua::LuaEnv;

void RegisterBootExports(LuaEnv& env) {
    // Ins has a getter and no setter here: scripts read the current boot component, while
    // EntranceHost::Start assigns it.
    LuaClass<EntranceHost, Behaviour>(env, "EntranceHost")
        .Namespace("Entrance")
        .StaticProperty("Ins", [] { return EntranceHost::Ins; })
        .Method("Restart", &EntranceHost::Restart);
    // Instance is a property whose setter wraps the raw pointer in a Ref. SaveAccount, NeedRestart
    // and AutoChooseServer are bound by address instead, so they refer to the C++ statics
    // themselves.
    LuaClass<CoreMain>(env, "CoreMain")
        .Namespace("CodeCore")
        .Constructor<>()
        .StaticProperty("defaultWidth", [] { return CoreMain::defaultWidth; })
        .StaticProperty("defaultHeight", [] { return CoreMain::defaultHeight; })
        .Static("Init", &CoreMain::Init)
        .Static("gotoGame", &CoreMain::gotoGame)
        .Static("LoadHotAndEntry", &CoreMain::LoadHotAndEntry)
        .Static("setScreenMatch", &CoreMain::setScreenMatch)
        .Static("LoadGameAssembly", &CoreMain::LoadGameAssembly)
        .Static("Restart", &CoreMain::Restart)
        .Static("doRestart", &CoreMain::doRestart)
        .StaticProperty(
            "Instance", [] { return CoreMain::Instance; },
            [](EntranceHost* host) { CoreMain::Instance = Ref<EntranceHost>(host); })
        .StaticProperty("MainTime", [] { return CoreMain::MainTime(); })
        .StaticField("SaveAccount", &CoreMain::SaveAccount)
        .StaticField("NeedRestart", &CoreMain::NeedRestart)
        .StaticField("AutoChooseServer", &CoreMain::AutoChooseServer);
    LuaClass<GameMain>(env, "GameMain").Constructor<>().Static("Init", &GameMain::Init);
    // mousePosition is a reference, so taking its address yields core's PointerPress::position,
    // the slot the click query reads, and not a copy held by GameHost.
    LuaClass<GameHost, Behaviour>(env, "GameHost")
        .Namespace("CoreKit")
        .StaticProperty("Instance", [] { return GameHost::Instance; })
        .StaticField("mousePosition", &GameHost::mousePosition);
}

void RegisterAllExports(LuaEnv& env) {
    // The engine goes first; EntranceHost and GameHost, bound last, name its Behaviour as their
    // base class.
    engine::lua::RegisterEngineExports(env);
    core::RegisterCoreExports(env);
    resources::RegisterResourcesExports(env);
    kelm::lua::RegisterLuaExports(env);
    net::RegisterNetExports(env);
    hotupdate::RegisterHotUpdateExports(env);
    ui::RegisterUiExports(env);
    world::RegisterWorldExports(env);
    effects::RegisterEffectsExports(env);
    scenes::RegisterScenesExports(env);
    render::RegisterRenderExports(env);
    audio::RegisterAudioExports(env);
    platform::RegisterPlatformExports(env);
    RegisterBootExports(env);
}

}  // namespace kelm::boot
