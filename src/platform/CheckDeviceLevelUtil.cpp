/*
 * Sorts the device into a level by early returns: the vendor and processor tests can settle on Low
 * before any memory size is read.
 */
#include "platform/CheckDeviceLevelUtil.h"

#include "engine/device/SystemInfo.h"
#include "engine/log/Log.h"

namespace kelm::platform {

using engine::Log;
using engine::SystemInfo;

DeviceLevel CheckDeviceLevelUtil::GetDevicePerformanceLevel() {
    if (SystemInfo::graphicsDeviceVendorID() == kIntelVendorId) return DeviceLevel::Low;
    const int cpus = SystemInfo::processorCount();
    Log::InfoF("CPU核心数:{0}", cpus);
    if (cpus < 5) return DeviceLevel::Low;
    const int graphics = SystemInfo::graphicsMemorySize();
    const int memory = SystemInfo::systemMemorySize();
    Log::InfoF("显存:{0}", graphics);
    Log::InfoF("内存:{0}", memory);
    // With 6000 graphics memory, system memory of 8000 gives High, 7999 gives Mid and 3999 gives
    // Low.
    if (graphics >= 6000) {
        if (memory >= 8000) return DeviceLevel::High;
        return memory >= 4000 ? DeviceLevel::Mid : DeviceLevel::Low;
    }
    return graphics >= 2000 && memory >= 4000 ? DeviceLevel::Mid : DeviceLevel::Low;
}

}  // namespace kelm::platform
