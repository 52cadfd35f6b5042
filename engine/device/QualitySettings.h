#pragma once
// Quality settings the render model reads: the global texture mip limit, anisotropic
// filtering and mip streaming. Process-wide, as the device's settings are.
namespace kelm::engine {

enum class AnisotropicFiltering { Disable, Enable, ForceEnable };

class QualitySettings {
public:
    // Levels dropped from the top of every texture with a mip chain that does not ignore
    // the limit: with 1, a 256x256 texture of 9 levels is resident as 128x128 with 8.
    // Any value is kept as set; textures read it clamped to their own chain.
    static int globalTextureMipmapLimit();
    static void set_globalTextureMipmapLimit(int limit);
    static AnisotropicFiltering anisotropicFiltering();
    static void set_anisotropicFiltering(AnisotropicFiltering mode);
    static bool streamingMipmapsActive();
    static void set_streamingMipmapsActive(bool active);

    // Limit 0, anisotropic filtering Enable, streaming off (tests, restart of a test process).
    static void Reset();
};

}  // namespace kelm::engine
