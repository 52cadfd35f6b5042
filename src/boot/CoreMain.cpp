/*
 * Drives start-up and restart as two fixed sequences over shared statics. EntranceHost::Start
 * invokes Init by name; Init takes that host into Instance, attaches services and ends in
 * gotoGame, which runs the game unit, then the hot unit, then attaches GameHost. Init also
 * installs doRestart as the host's restartFunc, so Restart goes out to the host and comes back
 * into doRestart from a delayed call. Failures leave Init as exceptions, which EntranceHost::Start
 * records and rethrows.
 */
#include "boot/CoreMain.h"

#include <locale>
#include <stdexcept>

#include "audio/AudioMgr.h"
#include "boot/AssemblyMgr.h"
#include "boot/GameHost.h"
#include "engine/assets/SceneManager.h"
#include "engine/codeunits/CodeUnits.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/device/Screen.h"
#include "engine/log/Log.h"
#include "engine/ui/DragDropManager.h"
#include "engine/ui/GRoot.h"
#include "engine/ui/GTween.h"
#include "engine/ui/Stage.h"
#include "engine/ui/UIContentScaler.h"
#include "engine/ui/UIObjectFactory.h"
#include "engine/ui/UIPackage.h"
#include "lua/LuaAnimationEvent.h"
#include "lua/LuaBehaviour.h"
#include "lua/LuaEventRegistry.h"
#include "lua/LuaModule.h"
#include "net/NetworkManager.h"
#include "platform/CaptureScreen.h"
#include "platform/SdkMgr.h"
#include "resources/ResMgr.h"
#include "ui/CustomUiLoader.h"
#include "ui/EmojiMgr.h"
#include "world/ObjectManager.h"

namespace kelm::boot {

using engine::GameObject;
using engine::ui::UIContentScaler;

engine::Ref<EntranceHost> CoreMain::Instance;
std::optional<std::string> CoreMain::SaveAccount;
bool CoreMain::NeedRestart = false;
std::string CoreMain::AutoChooseServer;
float CoreMain::_MainTime = 0.0f;
std::function<void(std::string_view)> CoreMain::StepObserver;

namespace {

// The boot component's object; the start-up cannot go on without it.
GameObject& BootObject() {
    EntranceHost* host = CoreMain::Instance.Get();
    if (!host) throw std::runtime_error("CoreMain: no boot component (EntranceHost.Ins is null)");
    return *host->gameObject();
}

// Lets start-up steps run on an object that already carries the component: the existing one is
// returned and no second is added.
template <class T>
T* AddIfMissing(GameObject& go) {
    if (T* existing = go.GetComponent<T>()) return existing;
    return go.AddComponent<T>();
}

// Turns a false answer into an exception, so a unit or method that cannot be called ends the
// start-up at that step.
void Invoke(const std::string& unit, const std::string& type, const std::string& method) {
    if (!engine::CodeUnits::Invoke(unit, type, method))
        throw std::runtime_error("CoreMain: " + unit + " " + type + "." + method + " could not be called");
}

// An object that is not found is skipped, so the teardown also works when one is already gone.
void DestroyNamed(const char* name) {
    if (GameObject* go = GameObject::Find(name)) engine::Destroy(go);
}

}  // namespace

float CoreMain::MainTime() {
    const engine::World* world = engine::World::CurrentOrNull();
    _MainTime = world ? static_cast<float>(world->time().realtimeSinceStartup()) : 0.0f;
    return _MainTime;
}

void CoreMain::Step(std::string_view name) {
    if (StepObserver) StepObserver(name);
}

void CoreMain::Init() {
    Step("Instance");
    Instance = EntranceHost::Ins;
    // Called for its check alone: it throws when Instance is null, before the next line
    // dereferences it.
    BootObject();
    Instance->restartFunc = &CoreMain::doRestart;

    Step("LoadMetadataForAOTAssembly");
    AssemblyMgr::LoadMetadataForAOTAssembly();

    // The host already knows both content folders (Application), so the path service
    // has nothing to work out here.
    Step("ResMgr.Init");
    resources::ResMgr::Instance().Init();

    Step("NetworkManager");
    AddIfMissing<net::NetworkManager>(BootObject());

    Step("CaptureScreen");
    // Unlike the boot object, this one is looked up by name, and start-up stops if the scene does
    // not provide it.
    GameObject* capture = GameObject::Find(kCaptureObject);
    if (!capture)
        throw std::runtime_error(std::string("CoreMain.Init: the boot scene has no active object ") + kCaptureObject);
    AddIfMissing<platform::CaptureScreen>(*capture);

    Step("SdkMgr");
    AddIfMissing<platform::SdkMgr>(BootObject());
    AddIfMissing<audio::AudioMgr>(BootObject());

    // Number formatting must not follow the device language.
    Step("InvariantCulture");
    // Setting a named global locale also sets the C locale, so printf and strtod keep the dot: 1.5
    // is never written as 1,5. Streams built earlier keep the locale they had.
    std::locale::global(std::locale::classic());

    Step("SleepTimeout");
    engine::Screen::set_sleepTimeout(engine::SleepTimeout::NeverSleep);

    Step("setScreenMatch");
    setScreenMatch();

    Step("AudioMgr.Init");
    // A missing audio service is only logged; start-up goes on without it.
    if (audio::AudioMgr* audio = audio::AudioMgr::Instance.Get())
        audio->Init();
    else
        engine::Log::Warning("CoreMain.Init: no audio service to initialise");

    Step("gotoGame");
    gotoGame();
}

void CoreMain::gotoGame() {
    Step("GameMain.Init");
    AssemblyMgr::LoadAssemblyAOT("GameCode");
    Invoke("GameCode", "GameMain", "Init");

    Step("CustomUiLoader");
    engine::ui::UIObjectFactory::SetLoaderExtension([] { return std::make_unique<ui::CustomUiLoader>(); });

    Step("UIPackage");
    engine::ui::UIPackage::unloadBundleByPackage = true;
    engine::ui::UIPackage::enhancedTextOutlineEffect = true;

    Step("setScreenMatch");
    // Runs a second time in one start-up, after the game unit's Init and the UI settings above; it
    // recomputes the mode from the current root size.
    setScreenMatch();

    Step("LoadHotAndEntry");
    LoadHotAndEntry();

    Step("GameHost");
    // Comes last because GameHost::Awake runs the Lua module "Init", by which time the hot unit's
    // entry has returned. A Lua failure there does not throw to here; GameHost passes it to
    // EntranceHost::ReportStartError.
    AddIfMissing<GameHost>(BootObject());
}

void CoreMain::LoadHotAndEntry() {
    AssemblyMgr::LoadAssembly("ScriptsHot");
    Invoke("ScriptsHot", "HotScriptEntry", "Entry");
}

void CoreMain::setScreenMatch() {
    const engine::ui::GRoot& root = engine::ui::GRoot::inst();
    engine::Log::Info("设置屏幕匹配：fitWidth:MatchWidth   fitHeight:MatchHeight");
    engine::Log::InfoF("设置屏幕匹配：UIRoot.width:{0}   UIRoot.height:{1}", root.width(), root.height());
    engine::Log::InfoF("设置屏幕匹配：defaultWidth:{0}   defaultHeight:{1}", defaultWidth, defaultHeight);
    // A root without height gives 0, which avoids the division and selects MatchWidth below.
    const float ratio = root.height() > 0.0f ? root.width() / root.height() : 0.0f;
    // The design ratio 750/1334 in single precision; equal or taller screens match width.
    constexpr float kDesignRatio = 0.5622189f;
    UIContentScaler& scaler = UIContentScaler::inst();
    // A 1080 by 1920 root gives 0.5625, just above the design ratio, so height is matched; 1080 by
    // 2400 gives 0.45 and matches width.
    scaler.screenMatchMode = ratio > kDesignRatio ? UIContentScaler::ScreenMatchMode::MatchHeight
                                                  : UIContentScaler::ScreenMatchMode::MatchWidth;
    scaler.SetDesignResolution(defaultWidth, defaultHeight);
}

void CoreMain::Restart() {
    if (EntranceHost* host = Instance.Get())
        host->Restart();
    else
        engine::Log::Warning("CoreMain.Restart: no boot component");
}

void CoreMain::doRestart() {
    // Both pointers are read once and may be null; the steps that need them are then skipped and
    // the rest of the teardown still runs.
    EntranceHost* host = Instance.Get();
    GameObject* boot = host ? host->gameObject() : nullptr;

    Step("StopAllRoutines");
    if (host) host->StopAllRoutines();
    Step("LuaEventRegistry.Clear");
    lua::LuaEventRegistry::Clear();
    Step("LuaAnimationEvent.Clear");
    lua::LuaAnimationEvent::Clear();
    Step("EmojiMgr.Clear");
    ui::EmojiMgr::Clear();
    Step("ObjectManager.DestroyAll");
    if (world::ObjectManager::Instance) world::ObjectManager::Instance->DestroyAll();
    Step("NetworkManager.Dispose");
    net::NetworkManager::Dispose();
    Step("UIObjectFactory.Clear");
    engine::ui::UIObjectFactory::Clear();
    Step("GameHost");
    // GameHost::Update ticks Lua every frame, so the component is removed at once, well before
    // DisposeEnv.
    if (boot)
        if (GameHost* gameHost = boot->GetComponent<GameHost>()) engine::DestroyImmediate(gameHost);
    Step("LuaBehaviour");
    if (boot)
        if (lua::LuaBehaviour* behaviour = boot->GetComponent<lua::LuaBehaviour>()) engine::DestroyImmediate(behaviour);
    Step("UI");
    engine::ui::GTween::Clean();
    engine::ui::DragDropManager::inst().Dispose();
    engine::ui::Stage::inst().Dispose();
    Step("AudioMgr.Release");
    if (audio::AudioMgr* audio = audio::AudioMgr::Instance.Get()) audio->Release();
    Step("LuaModule.DisposeEnv");
    lua::LuaModule::Instance().DisposeEnv();
    Step("DestroyBootObjects");
    // GameHost::Awake marked the boot object to survive scene loads, so LoadScene alone would
    // leave it behind. Destroy acts at the end of the frame, which keeps the host alive while its
    // restartFunc is still running this code.
    DestroyNamed(kBootObject);
    DestroyNamed(kCaptureObject);
    Step("ResMgr.DisposeAll");
    resources::ResMgr::DisposeAll(true);
    Step("LoadScene");
    // The boot component in this scene starts the core unit again, which leads back to Init.
    engine::SceneManager::LoadScene(kRestartScene);
}

}  // namespace kelm::boot
