#pragma once
// The client's quality set-up over the host's quality settings.
namespace kelm::render {

class QualitySettings {
public:
    // The global texture mip limit as Init read it.
    static int masterTextureLimit;

    // Anisotropic filtering as each texture asks (not forced), mip streaming off, and the
    // global mip limit read into masterTextureLimit.
    static void Init();
    // The host's global texture mip limit now.
    static int GetBaseTextureLevel();
    // Kept for callers; the level is the host's to set.
    static void SetBaseTextureLevel(int level) {}
    static void RestoreBaseTextureLevel() {}
};

}  // namespace kelm::render
