/*
 * Answers capability questions by asking SystemInfo and combining the replies. The checks build on
 * one another: the integer texture query converts its number and calls the typed one, the ASTC
 * query repeats the typed one for each block size, and the render-texture query ends in the
 * graphics-format query.
 */
#include "render/SystemUtil.h"

#include "engine/device/SystemInfo.h"

namespace kelm::render {

using engine::GraphicsFormat;
using engine::SystemInfo;
using engine::TextureFormat;

bool SystemUtil::IsSupportTextureFormat(int textureFormat) {
    auto format = engine::GraphicsFormatUtility::TextureFormatFromInt(textureFormat);
    // An unknown number gives an empty optional, and the test stops before it is dereferenced.
    return format && IsSupportTextureFormat(*format);
}

bool SystemUtil::IsSupportTextureFormat(TextureFormat format) { return SystemInfo::SupportsTextureFormat(format); }

bool SystemUtil::IsSupportTextureFormatASTC() {
    for (TextureFormat f : {TextureFormat::ASTC_4x4, TextureFormat::ASTC_5x5, TextureFormat::ASTC_6x6,
                            TextureFormat::ASTC_8x8, TextureFormat::ASTC_10x10})
        if (!IsSupportTextureFormat(f)) return false;
    return true;
}

bool SystemUtil::IsSupportGPUInstancing() { return SystemInfo::supportsInstancing(); }

bool SystemUtil::IsSupportTextureCopy(unsigned copyTextureSupport) {
    // One shared bit is enough: support 5 asked with 6 leaves 4, which is true. A request of 0 is
    // false on every device.
    return (SystemInfo::copyTextureSupport() & copyTextureSupport) != 0;
}

bool SystemUtil::IsSupportGraphicsFormat(engine::RenderTextureFormat format, engine::FormatUsage usage) {
    const GraphicsFormat g = engine::GraphicsFormatUtility::GetGraphicsFormat(format);
    if (g == GraphicsFormat::DepthAuto || g == GraphicsFormat::ShadowAuto) return true;
    // If the device would substitute another format, this one counts as unsupported.
    return SystemInfo::GetCompatibleFormat(g, usage) == g;
}

bool SystemUtil::IsSupportRenderTextureFormat(engine::RenderTextureFormat format, bool isForBlend, bool isForWrite) {
    if (!SystemInfo::SupportsRenderTextureFormat(format)) return false;
    if (isForBlend && !SystemInfo::SupportsBlendingOnRenderTextureFormat(format)) return false;
    if (isForWrite && !SystemInfo::SupportsRandomWriteOnRenderTextureFormat(format)) return false;
    return IsSupportGraphicsFormat(format, engine::FormatUsage::Render);
}

}  // namespace kelm::render
