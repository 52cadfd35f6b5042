#pragma once
// Device capability queries over the host's profile (engine::SystemInfo).
#include "engine/device/GraphicsFormatUtility.h"

namespace kelm::render {

class SystemUtil {
public:
    // The int form takes engine::TextureFormat's value; any other number is unsupported.
    static bool IsSupportTextureFormat(int textureFormat);
    static bool IsSupportTextureFormat(engine::TextureFormat format);
    // All of ASTC 4x4, 5x5, 6x6, 8x8 and 10x10 (12x12 is not asked).
    static bool IsSupportTextureFormatASTC();
    static bool IsSupportGPUInstancing();
    // At least one of the given CopyTextureSupport flags is in the device's copy support.
    static bool IsSupportTextureCopy(unsigned copyTextureSupport);
    static bool IsSupportTextureCopy(engine::CopyTextureSupport copyTextureSupport) {
        return IsSupportTextureCopy(static_cast<unsigned>(copyTextureSupport));
    }
    // Depth and shadow formats always; others when the device's compatible format for that
    // usage is the format itself.
    static bool IsSupportGraphicsFormat(engine::RenderTextureFormat format, engine::FormatUsage usage);
    static bool IsSupportRenderTextureFormat(engine::RenderTextureFormat format, bool isForBlend, bool isForWrite);
};

}  // namespace kelm::render
