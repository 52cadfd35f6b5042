#pragma once
// Device facts the host reports. A headless host has no real device, so every
// value is plain data the client or a test may overwrite through Values().
#include <array>
#include <string>

#include "engine/device/GraphicsFormatUtility.h"

namespace kelm::engine {

// Scripts see these as numbers: keep the order.
enum class SystemLanguage {
    Afrikaans,
    Arabic,
    Basque,
    Belarusian,
    Bulgarian,
    Catalan,
    Chinese,
    Czech,
    Danish,
    Dutch,
    English,
    Estonian,
    Faroese,
    Finnish,
    French,
    German,
    Greek,
    Hebrew,
    Hungarian,
    Icelandic,
    Indonesian,
    Italian,
    Japanese,
    Korean,
    Latvian,
    Lithuanian,
    Norwegian,
    Polish,
    Portuguese,
    Romanian,
    Russian,
    SerboCroatian,
    Slovak,
    Slovenian,
    Spanish,
    Swedish,
    Thai,
    Turkish,
    Ukrainian,
    Vietnamese,
    ChineseSimplified,
    ChineseTraditional,
    Hindi,
    Unknown,
};

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

// What the graphics device can do. The headless default supports every format for every
// usage that fits it (colour formats render, blend and take random writes; compressed ones
// are sampled only), every texture copy and instancing; tests narrow it to run the paths of
// weaker devices.
struct GraphicsCapabilities {
    // FormatUsage flags per graphics format.
    std::array<unsigned, kGraphicsFormatCount> formatUsages{};
    // CopyTextureSupport flags.
    unsigned copyTextureSupport = kAllCopyTextureSupport;
    bool supportsInstancing = true;

    unsigned Usages(GraphicsFormat format) const;
    void SetUsages(GraphicsFormat format, unsigned usages);
    static GraphicsCapabilities Defaults();
};

struct SystemInfoValues {
    std::string deviceModel;
    std::string deviceUniqueIdentifier;
    std::string deviceName;
    int systemMemorySize = 0;  // MB
    int processorCount = 0;
    int processorFrequency = 0;  // MHz
    std::string processorType;
    std::string graphicsDeviceVendor;
    int graphicsDeviceVendorID = 0;  // the PCI vendor id, 0x8086 for Intel
    std::string graphicsDeviceName;
    int graphicsMemorySize = 0;  // MB
    std::string operatingSystem;
    SystemLanguage systemLanguage = SystemLanguage::English;
    NetworkReachability internetReachability = NetworkReachability::ReachableViaLocalAreaNetwork;
    GraphicsCapabilities graphics = GraphicsCapabilities::Defaults();
};

class SystemInfo {
public:
    static const std::string& deviceModel() { return Values().deviceModel; }
    static const std::string& deviceUniqueIdentifier() { return Values().deviceUniqueIdentifier; }
    static const std::string& deviceName() { return Values().deviceName; }
    static int systemMemorySize() { return Values().systemMemorySize; }
    static int processorCount() { return Values().processorCount; }
    static int processorFrequency() { return Values().processorFrequency; }
    static const std::string& processorType() { return Values().processorType; }
    static const std::string& graphicsDeviceVendor() { return Values().graphicsDeviceVendor; }
    static int graphicsDeviceVendorID() { return Values().graphicsDeviceVendorID; }
    static const std::string& graphicsDeviceName() { return Values().graphicsDeviceName; }
    static int graphicsMemorySize() { return Values().graphicsMemorySize; }
    static const std::string& operatingSystem() { return Values().operatingSystem; }
    static SystemLanguage systemLanguage() { return Values().systemLanguage; }
    static NetworkReachability internetReachability() { return Values().internetReachability; }

    // The enumerator's name, "English", "ChineseSimplified".
    static const char* LanguageName(SystemLanguage language);
    // The graphics profile (Values().graphics).
    static bool IsFormatSupported(GraphicsFormat format, FormatUsage usage);
    // `format` itself when the device supports it for `usage`; otherwise the closest format
    // it does support for that usage (8-bit RGBA for colour, half then float RGBA for
    // floating-point formats, D32 for depth), or None.
    static GraphicsFormat GetCompatibleFormat(GraphicsFormat format, FormatUsage usage);
    static bool SupportsTextureFormat(TextureFormat format);
    static bool SupportsRenderTextureFormat(RenderTextureFormat format);
    static bool SupportsBlendingOnRenderTextureFormat(RenderTextureFormat format);
    static bool SupportsRandomWriteOnRenderTextureFormat(RenderTextureFormat format);
    static unsigned copyTextureSupport() { return Values().graphics.copyTextureSupport; }
    static bool supportsInstancing() { return Values().graphics.supportsInstancing; }

    // The current values, to read or overwrite. Main thread only.
    static SystemInfoValues& Values();
    // Restores the headless defaults.
    static void Reset();
    static SystemInfoValues Defaults();
};

}  // namespace kelm::engine
