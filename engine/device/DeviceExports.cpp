// The device as game scripts see it, with the engine's member names.
#include "engine/device/DeviceExports.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/device/Application.h"
#include "engine/device/Input.h"
#include "engine/device/KeyCode.h"
#include "engine/device/PlayerPrefs.h"
#include "engine/device/Screen.h"
#include "engine/lua/LuaClass.h"
#include "engine/math/Math.h"

namespace kelm::engine {

// Binds the device classes and their enums into one Lua environment. The bound functions hold no
// state of their own, so scripts and C++ code read and change the same process-wide values.
void RegisterDeviceExports(lua::LuaEnv& env) {
    using lua::LuaClass;
    using lua::LuaEnum;

    // GetString, GetInt and GetFloat are each registered twice under one name, with and without a
    // fallback value. The lambdas spell out the argument list of each form.
    LuaClass<PlayerPrefs>(env, "PlayerPrefs")
        .Static("SetString", [](std::string_view k, std::string_view v) { PlayerPrefs::SetString(k, v); })
        .Static("GetString", [](std::string_view k) { return PlayerPrefs::GetString(k); })
        .Static("GetString", [](std::string_view k, std::string_view d) { return PlayerPrefs::GetString(k, d); })
        .Static("SetInt", [](std::string_view k, int v) { PlayerPrefs::SetInt(k, v); })
        .Static("GetInt", [](std::string_view k) { return PlayerPrefs::GetInt(k); })
        .Static("GetInt", [](std::string_view k, int d) { return PlayerPrefs::GetInt(k, d); })
        .Static("SetFloat", [](std::string_view k, float v) { PlayerPrefs::SetFloat(k, v); })
        .Static("GetFloat", [](std::string_view k) { return PlayerPrefs::GetFloat(k); })
        .Static("GetFloat", [](std::string_view k, float d) { return PlayerPrefs::GetFloat(k, d); })
        .Static("HasKey", [](std::string_view k) { return PlayerPrefs::HasKey(k); })
        .Static("DeleteKey", [](std::string_view k) { PlayerPrefs::DeleteKey(k); })
        .Static("DeleteAll", &PlayerPrefs::DeleteAll)
        .Static("Save", &PlayerPrefs::Save);

    // The list is built from the KeyCodeNames table, so a key added there reaches scripts with no
    // change here.
    std::vector<std::pair<std::string, lua_Integer>> keys;
    for (const KeyCodeName& k : KeyCodeNames()) keys.emplace_back(k.name, static_cast<lua_Integer>(k.code));
    LuaEnum(env, "KeyCode", keys);
    // Built the same way from the table in Input.cpp that TouchPhaseNamed searches, so scripts and
    // C++ share one set of phase names.
    std::vector<std::pair<std::string, lua_Integer>> phases;
    for (const TouchPhaseName& p : TouchPhaseNames()) phases.emplace_back(p.name, static_cast<lua_Integer>(p.phase));
    LuaEnum(env, "TouchPhase", phases);

    // Input::GetTouch returns a Touch by value, so a script that writes to these fields does not
    // alter the input state.
    LuaClass<Touch>(env, "Touch")
        .Field("fingerId", &Touch::fingerId)
        .Field("position", &Touch::position)
        .Field("deltaPosition", &Touch::deltaPosition)
        .Field("phase", &Touch::phase)
        .Field("tapCount", &Touch::tapCount);

    // Scripts get the queries only: the Inject methods, BeginFrame and Reset are not bound here.
    // Of the properties, multiTouchEnabled alone has a setter.
    LuaClass<Input>(env, "Input")
        .Static("GetKey", &Input::GetKey)
        .Static("GetKeyDown", &Input::GetKeyDown)
        .Static("GetKeyUp", &Input::GetKeyUp)
        .Static("GetMouseButton", &Input::GetMouseButton)
        .Static("GetMouseButtonDown", &Input::GetMouseButtonDown)
        .Static("GetMouseButtonUp", &Input::GetMouseButtonUp)
        .Static("GetTouch", &Input::GetTouch)
        .Static("GetAxis", [](std::string_view name) { return Input::GetAxis(name); })
        .StaticProperty("touchCount", &Input::touchCount)
        .StaticProperty("mousePosition", &Input::mousePosition)
        .StaticProperty("mouseScrollDelta", &Input::mouseScrollDelta)
        .StaticProperty("anyKey", &Input::anyKey)
        .StaticProperty("anyKeyDown", &Input::anyKeyDown)
        .StaticProperty("touchSupported", &Input::touchSupported)
        .StaticProperty("multiTouchEnabled", &Input::multiTouchEnabled, &Input::set_multiTouchEnabled);

    // These numbers are written out by hand, unlike the RuntimePlatform values below, so they must
    // be kept in step with what Screen.orientation takes and returns.
    LuaEnum(
        env, "ScreenOrientation",
        {{"Portrait", 0}, {"PortraitUpsideDown", 1}, {"LandscapeLeft", 2}, {"LandscapeRight", 3}, {"AutoRotation", 4}});
    LuaEnum(env, "SleepTimeout",
            {{"NeverSleep", SleepTimeout::NeverSleep}, {"SystemSetting", SleepTimeout::SystemSetting}});
    // Size, dpi and safe area are read-only properties; orientation and sleepTimeout can also be
    // assigned.
    LuaClass<Screen>(env, "Screen")
        .StaticProperty("width", &Screen::width)
        .StaticProperty("height", &Screen::height)
        .StaticProperty("dpi", &Screen::dpi)
        .StaticProperty("safeArea",
                        [] {
                            // Copies the four numbers into the math Rect, as ScreenRect itself is
                            // not registered here. The lambda asks Screen again on each read.
                            const ScreenRect a = Screen::safeArea();
                            return Rect{a.x, a.y, a.width, a.height};
                        })
        .StaticProperty("orientation", &Screen::orientation, &Screen::set_orientation)
        .StaticProperty("sleepTimeout", &Screen::sleepTimeout, &Screen::set_sleepTimeout)
        .Static("SetResolution", &Screen::SetResolution);

    // The casts carry over the enum's explicit numbers, which are not consecutive: Android is 11
    // and IPhonePlayer is 8.
    LuaEnum(env, "RuntimePlatform",
            {{"LinuxPlayer", static_cast<lua_Integer>(RuntimePlatform::LinuxPlayer)},
             {"Android", static_cast<lua_Integer>(RuntimePlatform::Android)},
             {"IPhonePlayer", static_cast<lua_Integer>(RuntimePlatform::IPhonePlayer)},
             {"WindowsEditor", static_cast<lua_Integer>(RuntimePlatform::WindowsEditor)}});
    // Only facts to read are bound here. The setters, Quit and OpenURL stay on the C++ side of
    // this registration.
    LuaClass<Application>(env, "Application")
        .StaticProperty("persistentDataPath", &Application::persistentDataPath)
        .StaticProperty("streamingAssetsPath", &Application::streamingAssetsPath)
        .StaticProperty("platform", &Application::platform);
}

}  // namespace kelm::engine
