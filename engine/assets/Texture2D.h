#pragma once
// A texture with CPU pixels, every mip level stored in the texture's format: writes are
// rounded to what the format holds (RGB24 drops alpha, Alpha8 keeps only alpha, RGBA4444
// keeps 4 bits per channel, half formats half precision), so reads give what a real
// texture of that format would. Compressed formats keep their texels decompressed.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/Texture.h"
#include "engine/content/AssetBundle.h"
#include "engine/device/GraphicsFormatUtility.h"
#include "engine/math/Math.h"

namespace kelm::engine {

class Texture2D : public Texture {
public:
    // Larger images or textures are refused: per side, and for the level-0 pixel buffer
    // (counted at 4 bytes a pixel or the format's size, whichever is larger).
    static constexpr int kMaxSide = 16384;
    static constexpr uint64_t kMaxPixelBytes = 256ull * 1024 * 1024;

    // Every pixel (0, 0, 0, 0) as the format holds it: clear, or opaque black for RGB24. A
    // size that is not positive or is above the caps gives an empty 0x0 texture (no mip
    // levels) and an error log.
    Texture2D(int width, int height, TextureFormat format = TextureFormat::RGBA32, bool mipChain = true,
              std::string name = "");

    TextureFormat format() const { return format_; }
    GraphicsFormat graphicsFormat() const override { return GraphicsFormatUtility::GetGraphicsFormat(format_); }
    int mipmapCount() const override { return texels_.levels(); }

    // Left out of the global mip limit (UI and light-map textures that must stay sharp).
    bool ignoreMipmapLimit = false;
    // Mip streaming: the lowest level the texture may drop to, and the level asked for (-1:
    // none); kept for what reads them, as streaming is off here.
    int minimumMipmapLevel = 0;
    int requestedMipmapLevel = -1;
    // The global mip limit clamped to the chain; 0 for a single level or ignoreMipmapLimit.
    int residentMipOffset() const override;

    // Decodes PNG or JPEG bytes and takes the image's size (the mip chain is kept or not,
    // as it was; the format becomes RGBA32 for images with alpha, RGB24 otherwise).
    // False, with the texture unchanged, for a bad image or one above the caps.
    bool LoadImage(const Bytes& bytes);

    // Coordinates outside the level follow wrapMode, as sampling would.
    Color GetPixel(int x, int y, int mipLevel = 0) const;
    // Outside the level: ignored with a warning.
    void SetPixel(int x, int y, const Color& color, int mipLevel = 0);
    // Row by row from the bottom-left; empty for a level the texture does not have.
    std::vector<Color32> GetPixels32(int mipLevel = 0) const;
    // Needs exactly width*height colours of that level; false with an error log otherwise.
    bool SetPixels32(const std::vector<Color32>& colors, int mipLevel = 0);
    // The same in full precision, for formats finer than 8 bits.
    std::vector<Color> GetPixels(int mipLevel = 0) const;
    bool SetPixels(const std::vector<Color>& colors, int mipLevel = 0);

    // Rebuilds levels 1.. from level 0 with a 2x2 box filter when asked and there is a chain.
    void Apply(bool updateMipmaps = true);

    // Bundle entry "texture/<name>": the raw PNG or JPEG bytes; Bilinear, Repeat, one level.
    static std::unique_ptr<Asset> FromBundleEntry(AssetBundle& bundle, std::string_view assetName, const Bytes& bytes,
                                                  std::string* error);

    // Levels a chain would have for a size: floor(log2(max side)) + 1.
    static int MipCountFor(int width, int height) { return TexelStorage::MipCountFor(width, height); }

private:
    void ReleaseContents() override;
    void Allocate(int width, int height, int levels);
    bool LevelOk(int mipLevel, const char* what, bool error) const;

    TextureFormat format_;
    bool mipChain_;
};

}  // namespace kelm::engine
