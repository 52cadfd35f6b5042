/*
 * Holds the device facts in one mutable record and answers format questions from the usage flags
 * in its graphics part. The Supports functions translate their format to a GraphicsFormat, and
 * IsFormatSupported then tests its flags in Values().graphics. Overwriting those flags therefore
 * changes every later answer, including the fallback GetCompatibleFormat picks.
 */
#include "engine/device/SystemInfo.h"

#include <algorithm>
#include <iterator>
#include <thread>

namespace kelm::engine {

SystemInfoValues SystemInfo::Defaults() {
    // The member initialisers have already filled v.graphics with the full capabilities and left
    // graphicsDeviceVendorID at 0; the lines below set the rest.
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
    // Built on the first call. Reset assigns into this same object, so a reference from Values()
    // or a string getter stays valid but shows the new contents.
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
    // Catches a language added to the enum but not to the table. It compares lengths only, so the
    // order of the names must be kept by hand.
    static_assert(std::size(kNames) == static_cast<size_t>(SystemLanguage::Unknown) + 1);
    // A negative value becomes a huge size_t, so the single comparison below rejects it as well as
    // values past the end.
    const auto i = static_cast<size_t>(language);
    return i < std::size(kNames) ? kNames[i] : "Unknown";
}

unsigned GraphicsCapabilities::Usages(GraphicsFormat format) const {
    const int i = static_cast<int>(format);
    // A format outside the table has no usages, so callers see it as unsupported instead of
    // reading out of bounds.
    return i >= 0 && i < kGraphicsFormatCount ? formatUsages[static_cast<size_t>(i)] : 0u;
}

void GraphicsCapabilities::SetUsages(GraphicsFormat format, unsigned usages) {
    const int i = static_cast<int>(format);
    // Index 0 is refused here and skipped by Defaults, so neither gives that entry any usage.
    if (i > 0 && i < kGraphicsFormatCount) formatUsages[static_cast<size_t>(i)] = usages;
}

GraphicsCapabilities GraphicsCapabilities::Defaults() {
    GraphicsCapabilities caps;
    for (int i = 1; i < kGraphicsFormatCount; ++i) {
        const auto f = static_cast<GraphicsFormat>(i);
        unsigned usages = kAllFormatUsages;
        // The flags left out matter: with these defaults a compressed format cannot be rendered
        // to, and a depth format offers neither Blend nor LoadStore.
        if (GraphicsFormatUtility::IsCompressedFormat(f))
            usages = FormatUsage::Sample | FormatUsage::Linear;
        else if (GraphicsFormatUtility::IsDepthFormat(f))
            usages = FormatUsage::Sample | FormatUsage::Render;
        caps.formatUsages[static_cast<size_t>(i)] = usages;
    }
    return caps;
}

bool SystemInfo::IsFormatSupported(GraphicsFormat format, FormatUsage usage) {
    if (format == GraphicsFormat::None) return false;
    // Any shared bit is enough: a usage combining several flags passes when the device has just
    // one of them.
    return (Values().graphics.Usages(format) & static_cast<unsigned>(usage)) != 0;
}

GraphicsFormat SystemInfo::GetCompatibleFormat(GraphicsFormat format, FormatUsage usage) {
    if (IsFormatSupported(format, usage)) return format;
    // None as a candidate never passes IsFormatSupported, so it only fills the unused second slot.
    GraphicsFormat fallbacks[2] = {GraphicsFormat::R8G8B8A8_UNorm, GraphicsFormat::None};
    // Depth is tested before float, so a depth format with floating-point texels such as
    // D32_SFloat cannot end up with an RGBA colour fallback.
    if (GraphicsFormatUtility::IsDepthFormat(format))
        fallbacks[0] = GraphicsFormat::D32_SFloat;
    else if (GraphicsFormatUtility::IsFloatFormat(format)) {
        fallbacks[0] = GraphicsFormat::R16G16B16A16_SFloat;
        fallbacks[1] = GraphicsFormat::R32G32B32A32_SFloat;
    }
    // The order is the preference. If half-float RGBA lacks Blend but the 32-bit one has it, a
    // request for half-float with Blend fails on the first candidate and returns
    // R32G32B32A32_SFloat.
    for (GraphicsFormat f : fallbacks)
        if (IsFormatSupported(f, usage)) return f;
    return GraphicsFormat::None;
}

bool SystemInfo::SupportsTextureFormat(TextureFormat format) {
    // Supported here means it can be sampled; linear filtering is a separate flag that this does
    // not check.
    return IsFormatSupported(GraphicsFormatUtility::GetGraphicsFormat(format), FormatUsage::Sample);
}

bool SystemInfo::SupportsRenderTextureFormat(RenderTextureFormat format) {
    return IsFormatSupported(GraphicsFormatUtility::GetGraphicsFormat(format), FormatUsage::Render);
}

bool SystemInfo::SupportsBlendingOnRenderTextureFormat(RenderTextureFormat format) {
    return IsFormatSupported(GraphicsFormatUtility::GetGraphicsFormat(format), FormatUsage::Blend);
}

bool SystemInfo::SupportsRandomWriteOnRenderTextureFormat(RenderTextureFormat format) {
    return IsFormatSupported(GraphicsFormatUtility::GetGraphicsFormat(format), FormatUsage::LoadStore);
}

}  // namespace kelm::engine
