// Stored player settings, platform and device facts, memory figures and the language table.
#include "core/Util.h"
#include "engine/device/Application.h"
#include "engine/device/PlayerPrefs.h"
#include "engine/device/Profiler.h"
#include "engine/device/SystemInfo.h"
#include "engine/log/Log.h"

namespace kelm::core {

using engine::Application;
using engine::RuntimePlatform;

std::string Util::GetPlayerData(std::string_view key) { return engine::PlayerPrefs::GetString(key, ""); }

void Util::SetPlayerData(std::string_view key, std::string_view value) { engine::PlayerPrefs::SetString(key, value); }

void Util::CleanPlayerData() { engine::PlayerPrefs::DeleteAll(); }

std::string Util::GetPlatformUrl() {
    std::string path = Application::persistentDataPath();
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

std::string Util::GetPlayformStr() {
    switch (Application::platform()) {
        case RuntimePlatform::WindowsEditor:
            return kEditorTag;
        case RuntimePlatform::IPhonePlayer:
            return "IPHONE";
        case RuntimePlatform::Android:
            return "ANDROID";
        default:
            return "";  // no Windows player among the host's platforms
    }
}

std::string Util::GetDevice() { return engine::SystemInfo::deviceModel(); }

std::string Util::GetDeviceOS() {
    switch (Application::platform()) {
        case RuntimePlatform::IPhonePlayer:
            return "IOS";
        case RuntimePlatform::Android:
            return "Android";
        case RuntimePlatform::WindowsEditor:
            return "WindowsEditor";
        case RuntimePlatform::LinuxPlayer:
            return "LinuxPlayer";
    }
    return "";
}

std::string Util::GetDeviceId() { return engine::SystemInfo::deviceUniqueIdentifier(); }

std::string Util::GetDeviceMemory() { return std::to_string(engine::SystemInfo::systemMemorySize()); }

std::string Util::GetOperatingSystem() { return engine::SystemInfo::operatingSystem(); }

int Util::GetSystemInfoProcessorFrequency() { return engine::SystemInfo::processorFrequency(); }

int Util::GetProcessorCount() { return engine::SystemInfo::processorCount(); }

int Util::MemoryMB(int64_t bytes) {
    // Low 32 bits as signed, widened before the division so nothing overflows on the way.
    const auto low = static_cast<int64_t>(static_cast<int32_t>(static_cast<uint32_t>(bytes & 0xFFFFFFFF)));
    return static_cast<int>(low / int64_t{1048576});
}

int Util::GetTotalReservedMemory() { return MemoryMB(engine::Profiler::GetTotalReservedMemoryLong()); }

int Util::GetTotalAllocatedMemory() { return MemoryMB(engine::Profiler::GetTotalAllocatedMemoryLong()); }

int Util::GetTotalUnusedReservedMemory() { return MemoryMB(engine::Profiler::GetTotalUnusedReservedMemoryLong()); }

const std::map<std::string, std::string, std::less<>>& Util::sysLang() {
    static const std::map<std::string, std::string, std::less<>> table = {
        {"Afrikaans", "af"},
        {"Arabic", "ar"},
        {"Basque", "eu"},
        {"Belarusian", "be"},
        {"Bulgarian", "bg"},
        {"Catalan", "ca"},
        {"Chinese", "cn"},
        {"Czech", "cs"},
        {"Danish", "da"},
        {"Dutch", "nl"},
        {"English", "en"},
        {"Estonian", "et"},
        {"Faroese", "fo"},
        {"Finnish", "fi"},
        {"French", "fr"},
        {"German", "gr"},
        {"Greek", "el"},
        {"Hebrew", "he"},
        {"Hungarian", "hu"},
        {"Icelandic", "is"},
        {"Indonesian", "id"},
        {"Italian", "it"},
        {"Japanese", "jp"},
        {"Korean", "kr"},
        {"Latvian", "lv"},
        {"Lithuanian", "lt"},
        {"Norwegian", "nb"},
        {"Polish", "pl"},
        {"Portuguese", "pt"},
        {"Romanian", "ro"},
        {"Russian", "ru"},
        {"SerboCroatian", "hbs"},
        {"Slovak", "sk"},
        {"Slovenian", "sl"},
        {"Spanish", "es"},
        {"Swedish", "sv"},
        {"Thai", "th"},
        {"Turkish", "tr"},
        {"Ukrainian", "uk"},
        {"Vietnamese", "vi"},
        {"ChineseSimplified", "cn"},
        {"ChineseTraditional", "tw"},
        {"Unknown", "en"},
    };
    return table;
}

std::string Util::lanFullToSimple(std::string_view deviceLanguage) {
    const auto& table = sysLang();
    if (auto it = table.find(deviceLanguage); it != table.end()) return it->second;
    // Unlisted names (the engine also knows "Hindi") get the "Unknown" row's code.
    engine::Log::WarningF("Util.lanFullToSimple: no code for the language '{0}', using \"en\"", deviceLanguage);
    return "en";
}

}  // namespace kelm::core
