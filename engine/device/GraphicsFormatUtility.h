#pragma once
// Texture, render-texture and graphics formats, and the mapping between them. A texture or
// render-texture format names what content and code ask for; the graphics format names the
// texel layout the device stores, which is what the device's capability profile
// (SystemInfo) is written in.
#include <optional>
#include <string_view>

namespace kelm::engine {

// The numeric value of each name is this enum's own order; code that takes a format as an
// int takes this value.
enum class TextureFormat {
    Alpha8,
    RGB24,
    RGBA32,
    ARGB32,
    BGRA32,
    ARGB4444,
    RGBA4444,
    RGB565,
    R8,
    RG16,  // two 8-bit channels
    R16,   // one 16-bit channel
    RG32,  // two 16-bit channels
    RHalf,
    RGHalf,
    RGBAHalf,
    RFloat,
    RGFloat,
    RGBAFloat,
    RGB111110Float,
    // Block-compressed families: their texels are kept decompressed (8 bits per channel)
    // and the texture reports the format it was made with.
    DXT1,
    DXT5,
    BC7,
    ETC_RGB4,
    ETC2_RGB,
    ETC2_RGBA8,
    ASTC_4x4,
    ASTC_5x5,
    ASTC_6x6,
    ASTC_8x8,
    ASTC_10x10,
    ASTC_12x12,
};
constexpr int kTextureFormatCount = static_cast<int>(TextureFormat::ASTC_12x12) + 1;

enum class RenderTextureFormat {
    ARGB32,
    Default,  // ARGB32
    ARGBHalf,
    ARGBFloat,
    DefaultHDR,  // ARGBHalf
    RFloat,
    R8,
    Depth,
    Shadowmap,
    RG16,  // two 8-bit channels
    R16,   // one 16-bit channel
    RG32,  // two 16-bit channels
    ARGB4444,
    RGB565,
    BGRA32,
    RHalf,
    RGHalf,
    RGFloat,
    RGB111110Float,
};
constexpr int kRenderTextureFormatCount = static_cast<int>(RenderTextureFormat::RGB111110Float) + 1;

// Texel layouts, named channel by channel from the lowest address (packed formats from the
// highest bit of their word). An ARGB render-texture format names a colour of those
// channels; the device stores it as RGBA, as GPUs do.
enum class GraphicsFormat {
    None,
    R8_UNorm,
    A8_UNorm,
    R8G8_UNorm,
    R8G8B8_UNorm,
    R8G8B8A8_UNorm,
    A8R8G8B8_UNorm,
    B8G8R8A8_UNorm,
    R4G4B4A4_UNormPack16,
    A4R4G4B4_UNormPack16,
    R5G6B5_UNormPack16,
    R16_UNorm,
    R16G16_UNorm,
    R16_SFloat,
    R16G16_SFloat,
    R16G16B16A16_SFloat,
    R32_SFloat,
    R32G32_SFloat,
    R32G32B32A32_SFloat,
    B10G11R11_UFloatPack32,
    D32_SFloat,
    // What a depth or shadow-map render texture resolves to on the device.
    DepthAuto,
    ShadowAuto,
    RGBA_DXT1_UNorm,
    RGBA_DXT5_UNorm,
    RGBA_BC7_UNorm,
    RGB_ETC_UNorm,
    RGB_ETC2_UNorm,
    RGBA_ETC2_UNorm,
    RGBA_ASTC4X4_UNorm,
    RGBA_ASTC5X5_UNorm,
    RGBA_ASTC6X6_UNorm,
    RGBA_ASTC8X8_UNorm,
    RGBA_ASTC10X10_UNorm,
    RGBA_ASTC12X12_UNorm,
};
constexpr int kGraphicsFormatCount = static_cast<int>(GraphicsFormat::RGBA_ASTC12X12_UNorm) + 1;

// What a graphics format may be used for; a device supports a set of these per format.
enum class FormatUsage : unsigned {
    Sample = 1u << 0,
    Linear = 1u << 1,
    Render = 1u << 2,
    Blend = 1u << 3,
    LoadStore = 1u << 4,  // random writes
    GetPixels = 1u << 5,
    SetPixels = 1u << 6,
    ReadPixels = 1u << 7,
};
constexpr unsigned kAllFormatUsages = 0xFFu;
constexpr unsigned operator|(FormatUsage a, FormatUsage b) {
    return static_cast<unsigned>(a) | static_cast<unsigned>(b);
}

// Which texture copies the device can do, as flags.
enum class CopyTextureSupport : unsigned {
    None = 0,
    Basic = 1,
    Copy3D = 2,
    DifferentTypes = 4,
    TextureToRT = 8,
    RTToTexture = 16,
};
constexpr unsigned kAllCopyTextureSupport = 31u;

class GraphicsFormatUtility {
public:
    static GraphicsFormat GetGraphicsFormat(TextureFormat format);
    // With the default read-write mode.
    static GraphicsFormat GetGraphicsFormat(RenderTextureFormat format);

    static bool IsCompressedFormat(TextureFormat format);
    static bool IsCompressedFormat(GraphicsFormat format);
    static bool IsDepthFormat(GraphicsFormat format);
    // Floating-point channels (half, float, packed float).
    static bool IsFloatFormat(GraphicsFormat format);

    static const char* Name(TextureFormat format);
    static const char* Name(RenderTextureFormat format);
    static const char* Name(GraphicsFormat format);
    static std::optional<TextureFormat> ParseTextureFormat(std::string_view name);
    static std::optional<RenderTextureFormat> ParseRenderTextureFormat(std::string_view name);
    // The enum value for an int, when there is one.
    static std::optional<TextureFormat> TextureFormatFromInt(int value);
};

}  // namespace kelm::engine
