#pragma once
// A texture render code draws into. Here it is a size, a format, mip settings and, while
// created, CPU texels in that format that blits and copies work on.
//
// Temporary render textures come from a pool: GetTemporary hands out a free one of the same
// description or makes one, ReleaseTemporary gives it back; temporaryActiveCount() counts
// those handed out and not yet given back.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/Texture.h"
#include "engine/content/AssetBundle.h"
#include "engine/device/GraphicsFormatUtility.h"
#include "engine/math/Math.h"

namespace kelm::engine {

const char* RenderTextureFormatName(RenderTextureFormat format);
std::optional<RenderTextureFormat> ParseRenderTextureFormat(std::string_view name);

struct RenderTextureDescriptor {
    int width = 0;
    int height = 0;
    RenderTextureFormat colorFormat = RenderTextureFormat::ARGB32;
    int depthBufferBits = 0;
    bool useMipMap = false;
    bool autoGenerateMips = true;

    friend bool operator==(const RenderTextureDescriptor&, const RenderTextureDescriptor&) = default;
};

class RenderTexture : public Texture {
public:
    // Sides up to 16384 and at most 16M pixels (their colours at 16 bytes each fill
    // 256 MiB); larger ones are refused by Create.
    static constexpr int kMaxSide = 16384;
    static constexpr uint64_t kMaxPixelBytes = 256ull * 1024 * 1024;

    // Not created yet: no pixels until Create.
    RenderTexture(int width, int height, int depth, RenderTextureFormat format = RenderTextureFormat::ARGB32,
                  std::string name = "");
    explicit RenderTexture(const RenderTextureDescriptor& desc, std::string name = "");

    // A full chain with useMipMap, else one level.
    int mipmapCount() const override;
    // Depth buffer bits: 0, 16, 24 or 32.
    int depth() const { return depth_; }
    RenderTextureFormat format() const { return format_; }
    GraphicsFormat graphicsFormat() const override { return GraphicsFormatUtility::GetGraphicsFormat(format_); }
    bool useMipMap() const { return useMipMap_; }
    // After each blit into it, levels 1.. are rebuilt from level 0 (with useMipMap).
    bool autoGenerateMips() const { return autoGenerateMips_; }
    RenderTextureDescriptor descriptor() const;
    // Changing the size, format or mip settings of a created texture is refused with an error.
    void set_width(int w);
    void set_height(int h);
    void set_depth(int d);
    void set_format(RenderTextureFormat f);
    void set_useMipMap(bool v);
    void set_autoGenerateMips(bool v);
    // An 8-bit stencil beside the depth buffer, which then needs 24 or 32 bits.
    bool hasStencil() const { return stencil_; }
    void set_hasStencil(bool v);

    // Allocates the texels, cleared to (0, 0, 0, 0) as the format holds it; true when
    // created (also when it already was). False with an error log for a size that is not
    // positive or above the caps, a depth other than 0, 16, 24, 32, or a stencil with less
    // than 24 bits of depth.
    bool Create();
    // Frees the texels; Create makes them again.
    void Release();
    bool IsCreated() const { return created_; }

    // Levels 1.. from level 0 with a 2x2 box filter; a warning without useMipMap or while
    // not created.
    void GenerateMips();

    // Coordinates outside the level follow wrapMode; clear while not created or for a level
    // it does not have (with a warning).
    Color GetPixel(int x, int y, int mipLevel = 0) const;
    // Outside the level or not created: ignored with a warning.
    void SetPixel(int x, int y, const Color& color, int mipLevel = 0);

    // Level 0 as colours, row by row from the bottom-left; empty while not created. Reads
    // give the stored values, writes are rounded to the format.
    class TexelRef {
    public:
        TexelRef(TexelStorage* s, uint8_t* t) : storage_(s), texel_(t) {}
        operator Color() const { return storage_->format().Decode(texel_); }
        TexelRef& operator=(const Color& c) {
            storage_->format().Encode(c, texel_);
            return *this;
        }
        friend bool operator==(const TexelRef& t, const Color& c) { return static_cast<Color>(t) == c; }

    private:
        TexelStorage* storage_;
        uint8_t* texel_;
    };
    class PixelView {
    public:
        size_t size() const;
        bool empty() const { return size() == 0; }
        TexelRef operator[](size_t i) const;

    private:
        friend class RenderTexture;
        explicit PixelView(TexelStorage* s) : storage_(s) {}
        TexelStorage* storage_;
    };
    PixelView pixels() { return PixelView(&texels_); }

    // Bundle entry "rendertexture/<name>": {"width": 256, "height": 256, "depth": 24,
    // "format": "ARGB32", "useMipMap": false, "autoGenerateMips": true}; depth defaults to 0
    // and format to ARGB32. Loaded not created.
    static std::unique_ptr<Asset> FromBundleEntry(AssetBundle& bundle, std::string_view assetName, const Bytes& bytes,
                                                  std::string* error);

    // A created texture of that description from the pool; null with an error log when it
    // cannot be created. Sampler settings are reset to their defaults; texels are left as
    // the last user left them.
    static RenderTexture* GetTemporary(const RenderTextureDescriptor& desc);
    static RenderTexture* GetTemporary(int width, int height, int depthBuffer = 0,
                                       RenderTextureFormat format = RenderTextureFormat::ARGB32);
    // Gives a texture from GetTemporary back; anything else, or a second release, is ignored
    // with a warning.
    static void ReleaseTemporary(RenderTexture* texture);
    static int temporaryActiveCount();
    // Frees the pool's free textures (those handed out stay valid until released).
    static void ReleaseFreeTemporaries();

private:
    bool Changeable(const char* what) const;
    void ReleaseContents() override { Release(); }

    int depth_;
    RenderTextureFormat format_;
    bool stencil_ = false;
    bool useMipMap_ = false;
    bool autoGenerateMips_ = true;
    bool created_ = false;
};

}  // namespace kelm::engine
