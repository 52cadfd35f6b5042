#include "engine/device/SystemInfo.h"

#include <algorithm>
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

}  // namespace kelm::engine
