#pragma once
// What every texture has, whether it holds pixels of its own (Texture2D) or is drawn into
// (RenderTexture): a size, a format, mip levels, the sampler settings and its texels, one
// buffer per level in the texture's own format. Materials, global shader textures, blits
// and copies take any texture.
//
// Blits and copies work on what the device holds of a texture, its resident chain: a
// Texture2D under a global mip limit (QualitySettings) leaves its top levels out, so its
// resident level m is its stored level m + residentMipOffset(). CPU reads and writes
// (GetPixel, SetPixel, ...) always address the stored levels.
#include <algorithm>
#include <string>

#include "engine/assets/SamplerSettings.h"
#include "engine/assets/TexelStorage.h"
#include "engine/content/AssetBundle.h"
#include "engine/device/GraphicsFormatUtility.h"

namespace kelm::engine {

class Texture : public Asset {
public:
    int width() const { return width_; }
    int height() const { return height_; }
    virtual int mipmapCount() const = 0;
    virtual GraphicsFormat graphicsFormat() const = 0;

    FilterMode filterMode = FilterMode::Bilinear;
    TextureWrapMode wrapMode = TextureWrapMode::Repeat;
    int anisoLevel = 1;
    float mipMapBias = 0.0f;

    // True while it holds texels: a Texture2D with a size, a created RenderTexture.
    bool HasTexels() const { return !texels_.empty(); }
    const TexelStorage& texels() const { return texels_; }
    // For blits and copies, which write texels the way the device would.
    TexelStorage& texels() { return texels_; }

    virtual int residentMipOffset() const { return 0; }
    int residentMipCount() const { return std::max(0, texels_.levels() - residentMipOffset()); }
    int residentWidth(int level = 0) const { return texels_.LevelWidth(level + residentMipOffset()); }
    int residentHeight(int level = 0) const { return texels_.LevelHeight(level + residentMipOffset()); }

protected:
    Texture(std::string name, AssetKind kind, int width, int height)
        : Asset(std::move(name), kind), width_(width), height_(height) {}

    int width_;
    int height_;
    TexelStorage texels_;
};

}  // namespace kelm::engine
