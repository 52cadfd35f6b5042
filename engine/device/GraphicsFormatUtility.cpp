/*
 * Answers questions about formats from three constant tables whose rows stand in the order of the
 * matching enum. A lookup by value is therefore a range check and an index, while a lookup by name
 * scans the rows. Texture and render-texture formats first map to a graphics format, and the
 * compressed, depth and float tests work on that. A new enum value needs a row at the same
 * position, or the rows after it answer for the wrong format.
 */
#include "engine/device/GraphicsFormatUtility.h"

#include <iterator>

namespace kelm::engine {

namespace {

// One row per texture format. Lookups by value use the row index and never read the format field;
// only parsing by name returns it, so it must equal the row's position.
struct TextureFormatInfo {
    TextureFormat format;
    const char* name;
    GraphicsFormat graphics;
};
// The number in a short name is the size of the whole texel, not of a channel: RG16 has the value
// 9, and row 9 gives R8G8_UNorm, while RG32 gives R16G16_UNorm.
constexpr TextureFormatInfo kTextureFormats[] = {
    {TextureFormat::Alpha8, "Alpha8", GraphicsFormat::A8_UNorm},
    {TextureFormat::RGB24, "RGB24", GraphicsFormat::R8G8B8_UNorm},
    {TextureFormat::RGBA32, "RGBA32", GraphicsFormat::R8G8B8A8_UNorm},
    {TextureFormat::ARGB32, "ARGB32", GraphicsFormat::A8R8G8B8_UNorm},
    {TextureFormat::BGRA32, "BGRA32", GraphicsFormat::B8G8R8A8_UNorm},
    {TextureFormat::ARGB4444, "ARGB4444", GraphicsFormat::A4R4G4B4_UNormPack16},
    {TextureFormat::RGBA4444, "RGBA4444", GraphicsFormat::R4G4B4A4_UNormPack16},
    {TextureFormat::RGB565, "RGB565", GraphicsFormat::R5G6B5_UNormPack16},
    {TextureFormat::R8, "R8", GraphicsFormat::R8_UNorm},
    {TextureFormat::RG16, "RG16", GraphicsFormat::R8G8_UNorm},
    {TextureFormat::R16, "R16", GraphicsFormat::R16_UNorm},
    {TextureFormat::RG32, "RG32", GraphicsFormat::R16G16_UNorm},
    {TextureFormat::RHalf, "RHalf", GraphicsFormat::R16_SFloat},
    {TextureFormat::RGHalf, "RGHalf", GraphicsFormat::R16G16_SFloat},
    {TextureFormat::RGBAHalf, "RGBAHalf", GraphicsFormat::R16G16B16A16_SFloat},
    {TextureFormat::RFloat, "RFloat", GraphicsFormat::R32_SFloat},
    {TextureFormat::RGFloat, "RGFloat", GraphicsFormat::R32G32_SFloat},
    {TextureFormat::RGBAFloat, "RGBAFloat", GraphicsFormat::R32G32B32A32_SFloat},
    {TextureFormat::RGB111110Float, "RGB111110Float", GraphicsFormat::B10G11R11_UFloatPack32},
    {TextureFormat::DXT1, "DXT1", GraphicsFormat::RGBA_DXT1_UNorm},
    {TextureFormat::DXT5, "DXT5", GraphicsFormat::RGBA_DXT5_UNorm},
    {TextureFormat::BC7, "BC7", GraphicsFormat::RGBA_BC7_UNorm},
    {TextureFormat::ETC_RGB4, "ETC_RGB4", GraphicsFormat::RGB_ETC_UNorm},
    {TextureFormat::ETC2_RGB, "ETC2_RGB", GraphicsFormat::RGB_ETC2_UNorm},
    {TextureFormat::ETC2_RGBA8, "ETC2_RGBA8", GraphicsFormat::RGBA_ETC2_UNorm},
    {TextureFormat::ASTC_4x4, "ASTC_4x4", GraphicsFormat::RGBA_ASTC4X4_UNorm},
    {TextureFormat::ASTC_5x5, "ASTC_5x5", GraphicsFormat::RGBA_ASTC5X5_UNorm},
    {TextureFormat::ASTC_6x6, "ASTC_6x6", GraphicsFormat::RGBA_ASTC6X6_UNorm},
    {TextureFormat::ASTC_8x8, "ASTC_8x8", GraphicsFormat::RGBA_ASTC8X8_UNorm},
    {TextureFormat::ASTC_10x10, "ASTC_10x10", GraphicsFormat::RGBA_ASTC10X10_UNorm},
    {TextureFormat::ASTC_12x12, "ASTC_12x12", GraphicsFormat::RGBA_ASTC12X12_UNorm},
};
// Stops the build when the enum and the table differ in length; it cannot notice two swapped rows.
// The count is taken from the last enumerator, so a format appended after ASTC_12x12 must also
// become the one named in kTextureFormatCount.
static_assert(std::size(kTextureFormats) == kTextureFormatCount);

struct RenderTextureFormatInfo {
    RenderTextureFormat format;
    const char* name;
    GraphicsFormat graphics;
};
// The same name can mean another layout than in the texture table: ARGB32 is R8G8B8A8_UNorm here
// but A8R8G8B8_UNorm there. Default and DefaultHDR share a layout with ARGB32 and ARGBHalf yet
// keep rows of their own, so their names survive a round trip through Name and parse.
constexpr RenderTextureFormatInfo kRenderTextureFormats[] = {
    {RenderTextureFormat::ARGB32, "ARGB32", GraphicsFormat::R8G8B8A8_UNorm},
    {RenderTextureFormat::Default, "Default", GraphicsFormat::R8G8B8A8_UNorm},
    {RenderTextureFormat::ARGBHalf, "ARGBHalf", GraphicsFormat::R16G16B16A16_SFloat},
    {RenderTextureFormat::ARGBFloat, "ARGBFloat", GraphicsFormat::R32G32B32A32_SFloat},
    {RenderTextureFormat::DefaultHDR, "DefaultHDR", GraphicsFormat::R16G16B16A16_SFloat},
    {RenderTextureFormat::RFloat, "RFloat", GraphicsFormat::R32_SFloat},
    {RenderTextureFormat::R8, "R8", GraphicsFormat::R8_UNorm},
    {RenderTextureFormat::Depth, "Depth", GraphicsFormat::DepthAuto},
    {RenderTextureFormat::Shadowmap, "Shadowmap", GraphicsFormat::ShadowAuto},
    {RenderTextureFormat::RG16, "RG16", GraphicsFormat::R8G8_UNorm},
    {RenderTextureFormat::R16, "R16", GraphicsFormat::R16_UNorm},
    {RenderTextureFormat::RG32, "RG32", GraphicsFormat::R16G16_UNorm},
    {RenderTextureFormat::ARGB4444, "ARGB4444", GraphicsFormat::A4R4G4B4_UNormPack16},
    {RenderTextureFormat::RGB565, "RGB565", GraphicsFormat::R5G6B5_UNormPack16},
    {RenderTextureFormat::BGRA32, "BGRA32", GraphicsFormat::B8G8R8A8_UNorm},
    {RenderTextureFormat::RHalf, "RHalf", GraphicsFormat::R16_SFloat},
    {RenderTextureFormat::RGHalf, "RGHalf", GraphicsFormat::R16G16_SFloat},
    {RenderTextureFormat::RGFloat, "RGFloat", GraphicsFormat::R32G32_SFloat},
    {RenderTextureFormat::RGB111110Float, "RGB111110Float", GraphicsFormat::B10G11R11_UFloatPack32},
};
static_assert(std::size(kRenderTextureFormats) == kRenderTextureFormatCount);

// Plain strings indexed by the enum value. There is no format column because graphics formats are
// never parsed from a name here.
constexpr const char* kGraphicsFormatNames[] = {
    "None",
    "R8_UNorm",
    "A8_UNorm",
    "R8G8_UNorm",
    "R8G8B8_UNorm",
    "R8G8B8A8_UNorm",
    "A8R8G8B8_UNorm",
    "B8G8R8A8_UNorm",
    "R4G4B4A4_UNormPack16",
    "A4R4G4B4_UNormPack16",
    "R5G6B5_UNormPack16",
    "R16_UNorm",
    "R16G16_UNorm",
    "R16_SFloat",
    "R16G16_SFloat",
    "R16G16B16A16_SFloat",
    "R32_SFloat",
    "R32G32_SFloat",
    "R32G32B32A32_SFloat",
    "B10G11R11_UFloatPack32",
    "D32_SFloat",
    "DepthAuto",
    "ShadowAuto",
    "RGBA_DXT1_UNorm",
    "RGBA_DXT5_UNorm",
    "RGBA_BC7_UNorm",
    "RGB_ETC_UNorm",
    "RGB_ETC2_UNorm",
    "RGBA_ETC2_UNorm",
    "RGBA_ASTC4X4_UNorm",
    "RGBA_ASTC5X5_UNorm",
    "RGBA_ASTC6X6_UNorm",
    "RGBA_ASTC8X8_UNorm",
    "RGBA_ASTC10X10_UNorm",
    "RGBA_ASTC12X12_UNorm",
};
static_assert(std::size(kGraphicsFormatNames) == kGraphicsFormatCount);

}  // namespace

// The range check matters because an enum can hold any cast int. RGB565 is 7 and reads row 7; -1
// or 31 would fall outside the 31 rows and gives None.
GraphicsFormat GraphicsFormatUtility::GetGraphicsFormat(TextureFormat format) {
    const int i = static_cast<int>(format);
    return i >= 0 && i < kTextureFormatCount ? kTextureFormats[i].graphics : GraphicsFormat::None;
}

GraphicsFormat GraphicsFormatUtility::GetGraphicsFormat(RenderTextureFormat format) {
    const int i = static_cast<int>(format);
    return i >= 0 && i < kRenderTextureFormatCount ? kRenderTextureFormats[i].graphics : GraphicsFormat::None;
}

// A format out of range maps to None, which has the value 0 and so counts as uncompressed.
bool GraphicsFormatUtility::IsCompressedFormat(TextureFormat format) {
    return IsCompressedFormat(GetGraphicsFormat(format));
}

// Relies on the enum keeping its block-compressed formats together at the end: ShadowAuto is 22
// and false, RGBA_DXT1_UNorm is 23 and true. An uncompressed format added after that point would
// be taken for a compressed one.
bool GraphicsFormatUtility::IsCompressedFormat(GraphicsFormat format) {
    return static_cast<int>(format) >= static_cast<int>(GraphicsFormat::RGBA_DXT1_UNorm);
}

// Covers the explicit depth layout and the two values that the Depth and Shadowmap render textures
// map to.
bool GraphicsFormatUtility::IsDepthFormat(GraphicsFormat format) {
    return format == GraphicsFormat::D32_SFloat || format == GraphicsFormat::DepthAuto ||
           format == GraphicsFormat::ShadowAuto;
}

bool GraphicsFormatUtility::IsFloatFormat(GraphicsFormat format) {
    switch (format) {
        case GraphicsFormat::R16_SFloat:
        case GraphicsFormat::R16G16_SFloat:
        case GraphicsFormat::R16G16B16A16_SFloat:
        case GraphicsFormat::R32_SFloat:
        case GraphicsFormat::R32G32_SFloat:
        case GraphicsFormat::R32G32B32A32_SFloat:
        case GraphicsFormat::B10G11R11_UFloatPack32:
        // D32_SFloat is both a depth and a float format. DepthAuto and ShadowAuto reach the
        // default and are depth only.
        case GraphicsFormat::D32_SFloat:
            return true;
        default:
            return false;
    }
}

// The result points at a string literal, so it stays valid for the whole run and must not be
// freed.
const char* GraphicsFormatUtility::Name(TextureFormat format) {
    const int i = static_cast<int>(format);
    return i >= 0 && i < kTextureFormatCount ? kTextureFormats[i].name : "unknown";
}

const char* GraphicsFormatUtility::Name(RenderTextureFormat format) {
    const int i = static_cast<int>(format);
    return i >= 0 && i < kRenderTextureFormatCount ? kRenderTextureFormats[i].name : "unknown";
}

// None is a real entry and gives "None"; only a value out of range gives "unknown".
const char* GraphicsFormatUtility::Name(GraphicsFormat format) {
    const int i = static_cast<int>(format);
    return i >= 0 && i < kGraphicsFormatCount ? kGraphicsFormatNames[i] : "unknown";
}

// Compares the whole name, case included: "RGBA32" is found, "rgba32" and an empty name are not.
std::optional<TextureFormat> GraphicsFormatUtility::ParseTextureFormat(std::string_view name) {
    for (const auto& f : kTextureFormats)
        if (name == f.name) return f.format;
    return std::nullopt;
}

// Takes the render-texture names, so "Depth" parses here but not as a texture format.
std::optional<RenderTextureFormat> GraphicsFormatUtility::ParseRenderTextureFormat(std::string_view name) {
    for (const auto& f : kRenderTextureFormats)
        if (name == f.name) return f.format;
    return std::nullopt;
}

// Accepts 0 to 30. Unlike a bare cast, it lets the caller tell a number with no format from a real
// one.
std::optional<TextureFormat> GraphicsFormatUtility::TextureFormatFromInt(int value) {
    if (value < 0 || value >= kTextureFormatCount) return std::nullopt;
    return static_cast<TextureFormat>(value);
}

}  // namespace kelm::engine
