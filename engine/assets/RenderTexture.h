#pragma once
// A texture render code draws into. Here it is a size, a format and, while created, a CPU
// pixel buffer that blits and copies work on.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/Texture.h"
#include "engine/content/AssetBundle.h"
#include "engine/math/Math.h"

namespace kelm::engine {

enum class RenderTextureFormat { ARGB32, Default, ARGBHalf, ARGBFloat, RFloat, R8, Depth };

const char* RenderTextureFormatName(RenderTextureFormat format);
std::optional<RenderTextureFormat> ParseRenderTextureFormat(std::string_view name);

class RenderTexture : public Texture {
public:
    // The pixel buffer holds one Color per pixel; larger ones are refused by Create.
    static constexpr int kMaxSide = 16384;
    static constexpr uint64_t kMaxPixelBytes = 256ull * 1024 * 1024;

    // Not created yet: no pixels until Create.
    RenderTexture(int width, int height, int depth, RenderTextureFormat format = RenderTextureFormat::ARGB32,
                  std::string name = "");

    // Only the top level: render textures here have no mip chain.
    int mipmapCount() const override { return 1; }
    // Depth buffer bits: 0, 16, 24 or 32.
    int depth() const { return depth_; }
    RenderTextureFormat format() const { return format_; }
    // Changing the size or format of a created texture is refused with an error.
    void set_width(int w);
    void set_height(int h);
    void set_depth(int d);
    void set_format(RenderTextureFormat f);
    // An 8-bit stencil beside the depth buffer, which then needs 24 or 32 bits.
    bool hasStencil() const { return stencil_; }
    void set_hasStencil(bool v);

    // Allocates the pixel buffer, cleared to (0, 0, 0, 0); true when created (also when it
    // already was). False with an error log for a size that is not positive or above the caps,
    // a depth other than 0, 16, 24, 32, or a stencil with less than 24 bits of depth.
    bool Create();
    // Frees the pixel buffer; Create makes it again.
    void Release();
    bool IsCreated() const { return created_; }

    // Row by row from the bottom-left; empty while not created.
    std::vector<Color>& pixels() { return pixels_; }
    const std::vector<Color>& pixels() const { return pixels_; }

    // Bundle entry "rendertexture/<name>": {"width": 256, "height": 256, "depth": 24,
    // "format": "ARGB32"}; depth defaults to 0 and format to ARGB32. Loaded not created.
    static std::unique_ptr<Asset> FromBundleEntry(AssetBundle& bundle, std::string_view assetName, const Bytes& bytes,
                                                  std::string* error);

private:
    bool Changeable(const char* what) const;
    void ReleaseContents() override { Release(); }

    int depth_;
    RenderTextureFormat format_;
    bool stencil_ = false;
    bool created_ = false;
    std::vector<Color> pixels_;
};

}  // namespace kelm::engine
