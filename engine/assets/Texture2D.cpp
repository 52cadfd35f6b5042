#include "engine/assets/Texture2D.h"

#include <algorithm>
#include <climits>

#include "engine/assets/AssetFactories.h"
#include "engine/log/Log.h"

// stb_image: PNG and JPEG only, every function private to this file. Our own caps are
// checked from the header before it decodes. Its code is not ours to keep warning-clean.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wdouble-promotion"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace kelm::engine {

namespace {

[[maybe_unused]] const bool kKindsRegistered = (RegisterAssetKinds(), true);

bool SizeAllowed(int64_t w, int64_t h, std::string* why) {
    if (w <= 0 || h <= 0) {
        *why = "size must be positive";
        return false;
    }
    if (w > Texture2D::kMaxSide || h > Texture2D::kMaxSide) {
        *why = "a side is above " + std::to_string(Texture2D::kMaxSide) + " pixels";
        return false;
    }
    if (static_cast<uint64_t>(w) * static_cast<uint64_t>(h) * 4 > Texture2D::kMaxPixelBytes) {
        *why = "pixels take more than " + std::to_string(Texture2D::kMaxPixelBytes / (1024 * 1024)) + " MiB";
        return false;
    }
    return true;
}

int Wrap(int v, int size, TextureWrapMode mode) {
    switch (mode) {
        case TextureWrapMode::Clamp:
            return std::clamp(v, 0, size - 1);
        case TextureWrapMode::Mirror: {
            int period = 2 * size;
            int m = v % period;
            if (m < 0) m += period;
            return m < size ? m : period - 1 - m;
        }
        case TextureWrapMode::Repeat:
        default: {
            int m = v % size;
            return m < 0 ? m + size : m;
        }
    }
}

}  // namespace

int Texture2D::MipCountFor(int width, int height) {
    int side = std::max(width, height);
    int levels = 1;
    while (side > 1) {
        side >>= 1;
        ++levels;
    }
    return levels;
}

Texture2D::Texture2D(int width, int height, TextureFormat format, bool mipChain, std::string name)
    : Texture(std::move(name), AssetKind::Texture, 0, 0), format_(format), mipChain_(mipChain) {
    std::string why;
    if (!SizeAllowed(width, height, &why)) {
        Log::ErrorF("Texture2D {0}: cannot create {1}x{2}: {3}; the texture is empty", this->name(), width, height,
                    why);
        return;
    }
    Allocate(width, height, mipChain ? MipCountFor(width, height) : 1);
}

void Texture2D::Allocate(int width, int height, int levels) {
    width_ = width;
    height_ = height;
    mips_.assign(static_cast<size_t>(levels), {});
    const Color32 blank = ToFormat(Color32{0, 0, 0, 0});
    for (int i = 0; i < levels; ++i)
        mips_[static_cast<size_t>(i)].assign(static_cast<size_t>(LevelWidth(i)) * static_cast<size_t>(LevelHeight(i)),
                                             blank);
}

void Texture2D::ReleaseContents() {
    std::vector<std::vector<Color32>>().swap(mips_);
    width_ = height_ = 0;
}

int Texture2D::LevelWidth(int level) const { return std::max(1, width_ >> level); }
int Texture2D::LevelHeight(int level) const { return std::max(1, height_ >> level); }

Color32 Texture2D::ToFormat(Color32 c) const {
    switch (format_) {
        case TextureFormat::RGB24:
            c.a = 255;
            break;
        case TextureFormat::Alpha8:
            c.r = c.g = c.b = 255;
            break;
        case TextureFormat::RGBA32:
            break;
    }
    return c;
}

bool Texture2D::LoadImage(const Bytes& bytes) {
    if (bytes.empty() || bytes.size() > static_cast<size_t>(INT_MAX)) {
        Log::ErrorF("Texture2D {0}: LoadImage: {1}", name(), bytes.empty() ? "no bytes" : "image file too large");
        return false;
    }
    const int len = static_cast<int>(bytes.size());
    int w = 0, h = 0, comp = 0;
    // The header first, so an oversized image is refused before anything is allocated.
    if (!stbi_info_from_memory(bytes.data(), len, &w, &h, &comp)) {
        Log::ErrorF("Texture2D {0}: LoadImage: not a PNG or JPEG image ({1})", name(), stbi_failure_reason());
        return false;
    }
    std::string why;
    if (!SizeAllowed(w, h, &why)) {
        Log::ErrorF("Texture2D {0}: LoadImage: image is {1}x{2}: {3}", name(), w, h, why);
        return false;
    }
    int dw = 0, dh = 0, dcomp = 0;
    stbi_uc* pixels = stbi_load_from_memory(bytes.data(), len, &dw, &dh, &dcomp, 4);
    if (!pixels) {
        Log::ErrorF("Texture2D {0}: LoadImage: corrupt image ({1})", name(), stbi_failure_reason());
        return false;
    }
    if (dw != w || dh != h) {  // header and data disagree: do not trust either
        stbi_image_free(pixels);
        Log::ErrorF("Texture2D {0}: LoadImage: corrupt image (size changed while decoding)", name());
        return false;
    }

    format_ = (comp == 2 || comp == 4) ? TextureFormat::RGBA32 : TextureFormat::RGB24;
    Allocate(w, h, mipChain_ ? MipCountFor(w, h) : 1);
    // Images store the top row first; texture rows start at the bottom.
    auto& level0 = mips_[0];
    for (int y = 0; y < h; ++y) {
        const stbi_uc* row = pixels + static_cast<size_t>(h - 1 - y) * static_cast<size_t>(w) * 4;
        for (int x = 0; x < w; ++x) {
            const stbi_uc* p = row + static_cast<size_t>(x) * 4;
            level0[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] =
                ToFormat(Color32{p[0], p[1], p[2], p[3]});
        }
    }
    stbi_image_free(pixels);
    Apply(true);
    return true;
}

Color Texture2D::GetPixel(int x, int y, int mipLevel) const {
    if (mipLevel < 0 || mipLevel >= mipmapCount()) {
        Log::WarningF("Texture2D {0}: GetPixel: no mip level {1}", name(), mipLevel);
        return Color::clear();
    }
    const int w = LevelWidth(mipLevel), h = LevelHeight(mipLevel);
    x = Wrap(x, w, wrapMode);
    y = Wrap(y, h, wrapMode);
    return mips_[static_cast<size_t>(mipLevel)]
                [static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)]
                    .ToColor();
}

void Texture2D::SetPixel(int x, int y, const Color& color, int mipLevel) {
    if (mipLevel < 0 || mipLevel >= mipmapCount()) {
        Log::WarningF("Texture2D {0}: SetPixel: no mip level {1}", name(), mipLevel);
        return;
    }
    const int w = LevelWidth(mipLevel), h = LevelHeight(mipLevel);
    if (x < 0 || y < 0 || x >= w || y >= h) {
        Log::WarningF("Texture2D {0}: SetPixel: ({1}, {2}) is outside the {3}x{4} level {5}", name(), x, y, w, h,
                      mipLevel);
        return;
    }
    mips_[static_cast<size_t>(mipLevel)][static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] =
        ToFormat(Color32::FromColor(color));
}

std::vector<Color32> Texture2D::GetPixels32(int mipLevel) const {
    if (mipLevel < 0 || mipLevel >= mipmapCount()) {
        Log::WarningF("Texture2D {0}: GetPixels32: no mip level {1}", name(), mipLevel);
        return {};
    }
    return mips_[static_cast<size_t>(mipLevel)];
}

bool Texture2D::SetPixels32(const std::vector<Color32>& colors, int mipLevel) {
    if (mipLevel < 0 || mipLevel >= mipmapCount()) {
        Log::ErrorF("Texture2D {0}: SetPixels32: no mip level {1}", name(), mipLevel);
        return false;
    }
    auto& level = mips_[static_cast<size_t>(mipLevel)];
    if (colors.size() != level.size()) {
        Log::ErrorF("Texture2D {0}: SetPixels32: {1} colours given, level {2} has {3} pixels", name(), colors.size(),
                    mipLevel, level.size());
        return false;
    }
    for (size_t i = 0; i < level.size(); ++i) level[i] = ToFormat(colors[i]);
    return true;
}

void Texture2D::Apply(bool updateMipmaps) {
    if (!updateMipmaps) return;
    for (int level = 1; level < mipmapCount(); ++level) {
        const auto& src = mips_[static_cast<size_t>(level - 1)];
        auto& dst = mips_[static_cast<size_t>(level)];
        const int sw = LevelWidth(level - 1), sh = LevelHeight(level - 1);
        const int dw = LevelWidth(level), dh = LevelHeight(level);
        for (int y = 0; y < dh; ++y) {
            for (int x = 0; x < dw; ++x) {
                // A side of 1 in the source repeats its only row or column.
                const int x0 = std::min(2 * x, sw - 1), x1 = std::min(2 * x + 1, sw - 1);
                const int y0 = std::min(2 * y, sh - 1), y1 = std::min(2 * y + 1, sh - 1);
                const Color32* p[4] = {&src[static_cast<size_t>(y0 * sw + x0)], &src[static_cast<size_t>(y0 * sw + x1)],
                                       &src[static_cast<size_t>(y1 * sw + x0)],
                                       &src[static_cast<size_t>(y1 * sw + x1)]};
                auto avg = [&](uint8_t Color32::*c) {
                    int sum = (*p[0]).*c + (*p[1]).*c + (*p[2]).*c + (*p[3]).*c;
                    return static_cast<uint8_t>((sum + 2) / 4);
                };
                dst[static_cast<size_t>(y * dw + x)] =
                    Color32{avg(&Color32::r), avg(&Color32::g), avg(&Color32::b), avg(&Color32::a)};
            }
        }
    }
}

std::unique_ptr<Asset> Texture2D::FromBundleEntry(AssetBundle& bundle, std::string_view assetName, const Bytes& bytes,
                                                  std::string* error) {
    auto texture = std::make_unique<Texture2D>(1, 1, TextureFormat::RGBA32, false, std::string(assetName));
    if (!texture->LoadImage(bytes)) {
        *error = "not a decodable PNG or JPEG image within the size limits";
        return nullptr;
    }
    return texture;
}

}  // namespace kelm::engine
