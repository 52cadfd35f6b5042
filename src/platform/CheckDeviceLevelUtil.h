#pragma once
// The device's performance tier, from the graphics vendor, the processor count and the
// sizes of graphics and system memory.
#include <cstdint>

namespace kelm::platform {

enum class DeviceLevel : int32_t { Low = 0, Mid = 1, High = 2 };

class CheckDeviceLevelUtil {
public:
    static constexpr int kIntelVendorId = 0x8086;
    static DeviceLevel GetDevicePerformanceLevel();
};

}  // namespace kelm::platform
