/*
 * Puts made-up hardware values into the shared SystemInfo and checks the level and the log lines
 * that CheckDeviceLevelUtil derives from them. Both tests end with a Reset, because the values
 * would otherwise stay for the tests that run later.
 */
#include <gtest/gtest.h>

#include "engine/device/SystemInfo.h"
#include "platform/CheckDeviceLevelUtil.h"
#include "support/LogCapture.h"

using namespace kelm;
using engine::SystemInfo;
using platform::CheckDeviceLevelUtil;
using platform::DeviceLevel;

TEST(CheckDeviceLevelUtilTest, TiersAtTheirBoundaries) {
    // Vendor 0x8086 or 4 processors gives Low however large the memory. With 6000 graphics memory,
    // system memory of 8000 is High, 7999 is Mid and 3999 is Low. With 5999 graphics memory even
    // 16000 stays Mid, and 1999 falls to Low.
    const struct {
        int vendor, cpus, graphics, memory;
        DeviceLevel level;
    } cases[] = {
        {0x8086, 8, 8000, 16000, DeviceLevel::Low},   {0, 4, 16000, 32000, DeviceLevel::Low},
        {0, 5, 6000, 8000, DeviceLevel::High},        {0, 8, 6000, 7999, DeviceLevel::Mid},
        {0, 8, 6000, 4000, DeviceLevel::Mid},         {0, 8, 6000, 3999, DeviceLevel::Low},
        {0, 8, 5999, 16000, DeviceLevel::Mid},        {0, 8, 1999, 16000, DeviceLevel::Low},
        {0, 8, 2000, 4000, DeviceLevel::Mid},         {0, 8, 2000, 3999, DeviceLevel::Low},
        {0x10DE, 8, 12000, 12000, DeviceLevel::High},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.vendor << " " << c.cpus << " " << c.graphics << " " << c.memory);
        SystemInfo::Values().graphicsDeviceVendorID = c.vendor;
        SystemInfo::Values().processorCount = c.cpus;
        SystemInfo::Values().graphicsMemorySize = c.graphics;
        SystemInfo::Values().systemMemorySize = c.memory;
        EXPECT_EQ(CheckDeviceLevelUtil::GetDevicePerformanceLevel(), c.level);
    }
    SystemInfo::Reset();
}

TEST(CheckDeviceLevelUtilTest, LogsWhatItReads) {
    SystemInfo::Values().processorCount = 8;
    SystemInfo::Values().graphicsMemorySize = 3000;
    SystemInfo::Values().systemMemorySize = 6000;
    test::LogCapture cap;
    CheckDeviceLevelUtil::GetDevicePerformanceLevel();
    EXPECT_TRUE(cap.Contains("CPU核心数:8"));
    EXPECT_TRUE(cap.Contains("显存:3000"));
    EXPECT_TRUE(cap.Contains("内存:6000"));
    SystemInfo::Values().graphicsDeviceVendorID = 0x8086;
    // The lines of the first call must go, or the check for an empty log would fail. For this
    // vendor the level is returned without any log line.
    cap.Clear();
    CheckDeviceLevelUtil::GetDevicePerformanceLevel();
    EXPECT_TRUE(cap.Lines().empty());
    SystemInfo::Reset();
}
