#pragma once
// What every texture has, whether it holds pixels of its own (Texture2D) or is drawn into
// (RenderTexture): a size, mip levels and the sampler settings. Materials, global shader
// textures, blits and copies take any texture.
#include <string>

#include "engine/content/AssetBundle.h"

namespace kelm::engine {

enum class FilterMode { Point, Bilinear, Trilinear };
enum class TextureWrapMode { Repeat, Clamp, Mirror };

class Texture : public Asset {
public:
    int width() const { return width_; }
    int height() const { return height_; }
    virtual int mipmapCount() const = 0;

    FilterMode filterMode = FilterMode::Bilinear;
    TextureWrapMode wrapMode = TextureWrapMode::Repeat;
    int anisoLevel = 1;
    float mipMapBias = 0.0f;

protected:
    Texture(std::string name, AssetKind kind, int width, int height)
        : Asset(std::move(name), kind), width_(width), height_(height) {}

    int width_;
    int height_;
};

}  // namespace kelm::engine
