#include "engine/device/SystemInfo.h"

#include <algorithm>
#include <iterator>
#include <thread>

namespace kelm::engine {

SystemInfoValues SystemInfo::Defaults() {
    SystemInfoValues v;
    v.deviceModel = "Headless Host";
    v.deviceUniqueIdentifier = "00000000000000000000000000000000";
    v.deviceName = "kelm-host";
    v.systemMemorySize = 4096;
    // hardware_concurrency may report 0 when it cannot tell.
    v.processorCount = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    v.processorFrequency = 2400;
    v.processorType = "Generic CPU";
    v.graphicsDeviceVendor = "None";
    v.graphicsDeviceName = "Null Device";
    v.graphicsMemorySize = 512;
    v.operatingSystem = "Linux";
    v.systemLanguage = SystemLanguage::English;
    v.internetReachability = NetworkReachability::ReachableViaLocalAreaNetwork;
    return v;
}

SystemInfoValues& SystemInfo::Values() {
    static SystemInfoValues values = Defaults();
    return values;
}

void SystemInfo::Reset() { Values() = Defaults(); }

const char* SystemInfo::LanguageName(SystemLanguage language) {
    static constexpr const char* kNames[] = {
        "Afrikaans",  "Arabic",   "Basque",  "Belarusian",    "Bulgarian",  "Catalan",           "Chinese",
        "Czech",      "Danish",   "Dutch",   "English",       "Estonian",   "Faroese",           "Finnish",
        "French",     "German",   "Greek",   "Hebrew",        "Hungarian",  "Icelandic",         "Indonesian",
        "Italian",    "Japanese", "Korean",  "Latvian",       "Lithuanian", "Norwegian",         "Polish",
        "Portuguese", "Romanian", "Russian", "SerboCroatian", "Slovak",     "Slovenian",         "Spanish",
        "Swedish",    "Thai",     "Turkish", "Ukrainian",     "Vietnamese", "ChineseSimplified", "ChineseTraditional",
        "Hindi",      "Unknown",
    };
    static_assert(std::size(kNames) == static_cast<size_t>(SystemLanguage::Unknown) + 1);
    const auto i = static_cast<size_t>(language);
    return i < std::size(kNames) ? kNames[i] : "Unknown";
}

}  // namespace kelm::engine
