/*
 * Works out the screen's safe area in UI units, keeps a console of recent log messages and quits
 * the game. The safe area is computed on the first request and then cached in a shared state,
 * where a negative y means not computed yet. The computation starts from the platform's rectangle,
 * replaces it from a device table on some phones, corrects the offset on iPhones and scales the
 * result by the UI root's height. The UI root therefore needs its final size before the first
 * request.
 */
#include "ui/UiUtils.h"

#include <charconv>
#include <cmath>
#include <cstdint>

#include "engine/device/Application.h"
#include "engine/device/SystemInfo.h"
#include "engine/log/Log.h"
#include "engine/log/LogListeners.h"
#include "engine/ui/GRoot.h"

namespace kelm::ui {

using engine::Application;
using engine::Log;
using engine::RuntimePlatform;
using engine::Screen;
using engine::ScreenRect;
using engine::SystemInfo;

namespace {

// Each rectangle has the full width and runs from the inset to the far edge: on a screen 2248
// high, top(89) gives y 89 and height 2159. Sizes are taken when the table is built, so a later
// change of resolution does not reach it.
UiUtils::DeviceTable BuildDeviceTable() {
    const float w = static_cast<float>(Screen::width());
    const float h = static_cast<float>(Screen::height());
    auto top = [&](float inset) { return ScreenRect{0, inset, w, h - inset}; };
    // Order matters: "MI 8" is tried before "MI 8 SE" and so also matches the SE.
    return {
        {"MI 8", top(89)},        {"MI 8 SE", top(85)},    {"MI8 Explorer Edition", top(89)},
        {"Redmi 6 Pro", top(89)}, {"Oppo 6 Pro", top(80)}, {"OPPO PBAM00", top(52)},
    };
}

struct State {
    // The mark for "not computed"; a computed value is clamped to 0 or more and cannot be confused
    // with it.
    float safeAreaY = -1;
    float safeAreaHeight = 0;
    UiUtils::DeviceTable mobileMap = BuildDeviceTable();
    std::vector<int> consoleListeners;
};

State& S() {
    static State state;
    return state;
}

bool Contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

// A decimal 32-bit integer; the empty text reads as 0. Overflow is not a number.
bool ReadInt(const std::string& text, int32_t& out) {
    out = 0;
    if (text.empty()) return true;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    // The whole text must be used up: "14" is read, "14x" is refused.
    return ec == std::errc() && ptr == end;
}

// The platform's rectangle, or the device table's for phones on Android 8 that report none.
ScreenRect SpecialSafeArea() {
    ScreenRect r = Screen::safeArea();
    const float h = static_cast<float>(Screen::height());
    const std::string& os = SystemInfo::operatingSystem();
    // A rectangle as tall as the screen, to within a pixel, means that the platform reported no
    // inset; a real one is left alone.
    if (std::fabs(h - r.height) < 1 && (Contains(os, "API-26") || Contains(os, "API-27"))) {
        const std::string& model = SystemInfo::deviceModel();
        for (const auto& [key, rect] : S().mobileMap) {
            if (Contains(model, key.c_str())) {
                r = rect;
                break;
            }
        }
    }
    return r;
}

// Newer iPhones report their notch at the top and the home bar at the bottom; half the
// vertical inset is the top one.
float IPhoneOffset(float a, const ScreenRect& r, float w, float h) {
    std::string model = SystemInfo::deviceModel();
    // Leaves the two numbers of the model: "iPhone14,2" becomes "14,2" and then the parts "14" and
    // "2".
    for (size_t at; (at = model.find("iPhone")) != std::string::npos;) model.erase(at, 6);
    std::vector<std::string> parts;
    for (size_t from = 0;;) {
        const size_t comma = model.find(',', from);
        parts.push_back(model.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
        if (comma == std::string::npos) break;
        from = comma + 1;
    }
    // A model that does not split into two parts, such as "arm64", keeps the offset it came with.
    if (parts.size() == 2) {
        int32_t major = 0, minor = 0;
        // Numbers that cannot be read are treated like a new model. With h 2556 and a rectangle
        // 2295 high the offset is (2556 - 2295) * 0.5 = 130.5.
        if (!ReadInt(parts[0], major) || !ReadInt(parts[1], minor) || major >= 15) a = (h - r.height) * 0.5f;
    }
    // Wide screens get no offset: 1536 / 2048 = 0.75 is over the limit, 1179 / 2556 = 0.46 is not.
    if (w / h > 0.6f) a = 0;
    return a;
}

void ComputeSafeArea() {
    State& s = S();
    // Kept apart for the log line, which shows the platform's own rectangle even when the device
    // table replaced it.
    const ScreenRect platform = Screen::safeArea();
    const ScreenRect r = SpecialSafeArea();
    const float w = static_cast<float>(Screen::width());
    const float h = static_cast<float>(Screen::height());
    // Guards the division by h below. Storing 0 counts as computed, so the error is logged once
    // and the size is not tried again.
    if (!(h > 0)) {
        Log::ErrorF("UiUtils.GetSafeAreaY: the screen height is {0}; the safe area is 0", h);
        s.safeAreaY = 0;
        s.safeAreaHeight = 0;
        return;
    }
    float a = r.y;
    // A rectangle starting at 0 has its whole inset at the other end, so that is used: h 2400 and
    // height 2300 give 100.
    if (a <= 0)
        a = std::max(a, h - r.height - a);
    else if (Application::platform() == RuntimePlatform::IPhonePlayer)
        a = IPhoneOffset(a, r, w, h);

    const float scale = engine::ui::GRoot::inst().height() / h;
    float y = scale * a;
    // The offset is taken off at both ends: scale 0.5, h 2400 and a 100 give y 50 and height 0.5 *
    // 2200 = 1100. Only y is rounded down.
    s.safeAreaHeight = scale * (h - 2 * a);
    if (y < 0) y = 0;
    s.safeAreaY = std::floor(y);
    Log::Info(engine::Format("原生安全区域:{0},{1}{2},{3} ", platform.x, platform.y, platform.width, platform.height) +
              engine::Format(" 计算后高：{0}, 缩放比例：{1}", s.safeAreaY, scale));
}

}  // namespace

float UiUtils::GetSafeAreaY() {
    if (S().safeAreaY < 0) ComputeSafeArea();
    return S().safeAreaY;
}

float UiUtils::GetSafeAreaHeight() {
    // Called for its side effect, as it fills both cached values when they are missing.
    GetSafeAreaY();
    return S().safeAreaHeight;
}

const UiUtils::DeviceTable& UiUtils::mobileMap() { return S().mobileMap; }

// Never destroyed: a console listener may still be told of messages while the process exits.
std::list<std::string>& UiUtils::linkList = *new std::list<std::string>;

void UiUtils::StartLogConsole() {
    // The listener's id is kept so that ResetForTests can detach it.
    S().consoleListeners.push_back(engine::LogListeners::Add([](engine::LogLevel, std::string_view text) {
        linkList.emplace_front(text);
        while (linkList.size() > static_cast<size_t>(logMaxCount)) linkList.pop_back();
    }));
}

std::list<std::string>& UiUtils::GetConsole() { return linkList; }

void UiUtils::QuitGame() {
    engine::Log::Info("UiUtils.QuitGame");
    engine::Application::Quit();
}

// The device table is rebuilt as well, so a screen size changed by a test reaches its rectangles.
void UiUtils::ResetForTests() {
    State& s = S();
    s.safeAreaY = -1;
    s.safeAreaHeight = 0;
    s.mobileMap = BuildDeviceTable();
    for (int id : s.consoleListeners) engine::LogListeners::Remove(id);
    s.consoleListeners.clear();
    linkList.clear();
}

}  // namespace kelm::ui
