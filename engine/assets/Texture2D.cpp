/*
 * Creates textures within the size caps, decodes PNG and JPEG bytes into them, and reads or writes
 * their texels. The constructor and LoadImage both pass SizeAllowed before they call Allocate,
 * which sets the size and the storage together. The pixel methods check the level with LevelOk and
 * then convert through the storage's format. A pixel write changes one level alone; the smaller
 * ones follow when Apply rebuilds them from level 0.
 */
#include "engine/assets/Texture2D.h"

#include <algorithm>
#include <climits>

#include "engine/assets/AssetFactories.h"
#include "engine/device/QualitySettings.h"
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

// The comma expression calls RegisterAssetKinds while this file's globals are initialised. The
// constant exists just to make that call happen.
[[maybe_unused]] const bool kKindsRegistered = (RegisterAssetKinds(), true);

// Fills why only when it refuses. The side check comes before the multiplication, so the byte
// count stays far inside 64 bits.
bool SizeAllowed(int64_t w, int64_t h, int bytesPerPixel, std::string* why) {
    if (w <= 0 || h <= 0) {
        *why = "size must be positive";
        return false;
    }
    if (w > Texture2D::kMaxSide || h > Texture2D::kMaxSide) {
        *why = "a side is above " + std::to_string(Texture2D::kMaxSide) + " pixels";
        return false;
    }
    // At 4 bytes a pixel, 8192x8192 is exactly 256 MiB and passes, while 16384x8192 is refused.
    // Formats below 4 bytes count as 4, so they get no larger sizes.
    const uint64_t bytes =
        static_cast<uint64_t>(w) * static_cast<uint64_t>(h) * static_cast<uint64_t>(std::max(4, bytesPerPixel));
    if (bytes > Texture2D::kMaxPixelBytes) {
        *why = "pixels take more than " + std::to_string(Texture2D::kMaxPixelBytes / (1024 * 1024)) + " MiB";
        return false;
    }
    return true;
}

}  // namespace

// The base starts at 0x0, so the early return on a refused size leaves an empty texture whose size
// matches its storage.
Texture2D::Texture2D(int width, int height, TextureFormat format, bool mipChain, std::string name)
    : Texture(std::move(name), AssetKind::Texture, 0, 0), format_(format), mipChain_(mipChain) {
    std::string why;
    if (!SizeAllowed(width, height, TexelFormat::For(format).bytes(), &why)) {
        // Here this->name() is needed: the parameter name hides the method and has already been
        // moved from.
        Log::ErrorF("Texture2D {0}: cannot create {1}x{2}: {3}; the texture is empty", this->name(), width, height,
                    why);
        return;
    }
    Allocate(width, height, mipChain ? MipCountFor(width, height) : 1);
}

void Texture2D::Allocate(int width, int height, int levels) {
    width_ = width;
    height_ = height;
    texels_.Allocate(TexelFormat::For(format_), width, height, levels);
}

// Afterwards mipmapCount() is 0, so LevelOk turns down further pixel access. The format and the
// mip chain choice are kept.
void Texture2D::ReleaseContents() {
    texels_.Release();
    width_ = height_ = 0;
}

int Texture2D::residentMipOffset() const {
    const int levels = texels_.levels();
    // An empty texture leaves here too; without that, the clamp below would get an upper bound of
    // -1.
    if (ignoreMipmapLimit || levels <= 1) return 0;
    // At least one level stays resident: with 4 levels a limit of 9 gives 3, and a negative limit
    // gives 0.
    return std::clamp(QualitySettings::globalTextureMipmapLimit(), 0, levels - 1);
}

bool Texture2D::LevelOk(int mipLevel, const char* what, bool error) const {
    // On an empty texture even level 0 fails, so callers that return on false never touch a format
    // or buffer that is not there.
    if (mipLevel >= 0 && mipLevel < mipmapCount()) return true;
    if (error)
        Log::ErrorF("Texture2D {0}: {1}: no mip level {2}", name(), what, mipLevel);
    else
        Log::WarningF("Texture2D {0}: {1}: no mip level {2}", name(), what, mipLevel);
    return false;
}

bool Texture2D::LoadImage(const Bytes& bytes) {
    // stb_image takes the length as an int, so a larger buffer has to be refused before the cast
    // below.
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
    // Checked at 4 bytes a pixel because the decoder is asked for four channels, whatever the file
    // holds.
    if (!SizeAllowed(w, h, 4, &why)) {
        Log::ErrorF("Texture2D {0}: LoadImage: image is {1}x{2}: {3}", name(), w, h, why);
        return false;
    }
    int dw = 0, dh = 0, dcomp = 0;
    // The final 4 forces RGBA output. dcomp receives the file's own channel count, so the row
    // arithmetic below uses 4 instead.
    stbi_uc* pixels = stbi_load_from_memory(bytes.data(), len, &dw, &dh, &dcomp, 4);
    if (!pixels) {
        Log::ErrorF("Texture2D {0}: LoadImage: corrupt image ({1})", name(), stbi_failure_reason());
        return false;
    }
    if (dw != w || dh != h) {  // header and data disagree: do not trust either
        // The decoded buffer belongs to this method, so it is freed on this path as well as after
        // the copy.
        stbi_image_free(pixels);
        Log::ErrorF("Texture2D {0}: LoadImage: corrupt image (size changed while decoding)", name());
        return false;
    }

    // Two channels are grey with alpha and four are RGBA; one and three carry no alpha. The
    // texture is first changed here, after the last check that can refuse the image, so a failed
    // load leaves it as it was.
    format_ = (comp == 2 || comp == 4) ? TextureFormat::RGBA32 : TextureFormat::RGB24;
    Allocate(w, h, mipChain_ ? MipCountFor(w, h) : 1);
    // Images store the top row first; texture rows start at the bottom.
    const TexelFormat& f = texels_.format();
    for (int y = 0; y < h; ++y) {
        // In an image 3 high, y = 0 reads stored row 2 and y = 2 reads stored row 0.
        const stbi_uc* row = pixels + static_cast<size_t>(h - 1 - y) * static_cast<size_t>(w) * 4;
        for (int x = 0; x < w; ++x) {
            const stbi_uc* p = row + static_cast<size_t>(x) * 4;
            f.Encode32(Color32{p[0], p[1], p[2], p[3]}, texels_.Texel(x, y, 0));
        }
    }
    stbi_image_free(pixels);
    // Allocate left the smaller levels blank, so they are built from the new level 0 now.
    Apply(true);
    return true;
}

Color Texture2D::GetPixel(int x, int y, int mipLevel) const {
    if (!LevelOk(mipLevel, "GetPixel", false)) return Color::clear();
    // Wrapping uses the size of the level asked for, so the same x can land on different texels at
    // different levels.
    const int w = texels_.LevelWidth(mipLevel), h = texels_.LevelHeight(mipLevel);
    return texels_.Get(TexelStorage::WrapCoordinate(x, w, wrapMode), TexelStorage::WrapCoordinate(y, h, wrapMode),
                       mipLevel);
}

void Texture2D::SetPixel(int x, int y, const Color& color, int mipLevel) {
    if (!LevelOk(mipLevel, "SetPixel", false)) return;
    const int w = texels_.LevelWidth(mipLevel), h = texels_.LevelHeight(mipLevel);
    // Writes do not wrap as GetPixel does, so a stray coordinate cannot change a texel on the
    // opposite side.
    if (x < 0 || y < 0 || x >= w || y >= h) {
        Log::WarningF("Texture2D {0}: SetPixel: ({1}, {2}) is outside the {3}x{4} level {5}", name(), x, y, w, h,
                      mipLevel);
        return;
    }
    texels_.Set(x, y, mipLevel, color);
}

std::vector<Color32> Texture2D::GetPixels32(int mipLevel) const {
    if (!LevelOk(mipLevel, "GetPixels32", false)) return {};
    const TexelFormat& f = texels_.format();
    // Allocate sizes a level as width * height * texel bytes, so this division is exact and gives
    // the pixel count.
    const size_t n = texels_.LevelBytes(mipLevel) / static_cast<size_t>(f.bytes());
    std::vector<Color32> out(n);
    const uint8_t* p = texels_.Level(mipLevel);
    for (size_t i = 0; i < n; ++i, p += f.bytes()) out[i] = f.Decode32(p);
    return out;
}

bool Texture2D::SetPixels32(const std::vector<Color32>& colors, int mipLevel) {
    if (!LevelOk(mipLevel, "SetPixels32", true)) return false;
    const TexelFormat& f = texels_.format();
    const size_t n = texels_.LevelBytes(mipLevel) / static_cast<size_t>(f.bytes());
    // The count is compared before the first write, so a refused call leaves the level whole.
    if (colors.size() != n) {
        Log::ErrorF("Texture2D {0}: SetPixels32: {1} colours given, level {2} has {3} pixels", name(), colors.size(),
                    mipLevel, n);
        return false;
    }
    uint8_t* p = texels_.Level(mipLevel);
    for (size_t i = 0; i < n; ++i, p += f.bytes()) f.Encode32(colors[i], p);
    return true;
}

std::vector<Color> Texture2D::GetPixels(int mipLevel) const {
    if (!LevelOk(mipLevel, "GetPixels", false)) return {};
    const TexelFormat& f = texels_.format();
    const size_t n = texels_.LevelBytes(mipLevel) / static_cast<size_t>(f.bytes());
    std::vector<Color> out(n);
    const uint8_t* p = texels_.Level(mipLevel);
    for (size_t i = 0; i < n; ++i, p += f.bytes()) out[i] = f.Decode(p);
    return out;
}

bool Texture2D::SetPixels(const std::vector<Color>& colors, int mipLevel) {
    if (!LevelOk(mipLevel, "SetPixels", true)) return false;
    const TexelFormat& f = texels_.format();
    const size_t n = texels_.LevelBytes(mipLevel) / static_cast<size_t>(f.bytes());
    // As in SetPixels32, a wrong count is refused before anything is written.
    if (colors.size() != n) {
        Log::ErrorF("Texture2D {0}: SetPixels: {1} colours given, level {2} has {3} pixels", name(), colors.size(),
                    mipLevel, n);
        return false;
    }
    uint8_t* p = texels_.Level(mipLevel);
    for (size_t i = 0; i < n; ++i, p += f.bytes()) f.Encode(colors[i], p);
    return true;
}

void Texture2D::Apply(bool updateMipmaps) {
    // The rebuild overwrites whatever was written to levels 1 and up by hand; passing false keeps
    // those texels.
    if (updateMipmaps) texels_.RebuildMips();
}

std::unique_ptr<Asset> Texture2D::FromBundleEntry(AssetBundle& bundle, std::string_view assetName, const Bytes& bytes,
                                                  std::string* error) {
    // The 1x1 texture is a placeholder for LoadImage to resize. Because it is made without a mip
    // chain, the loaded image gets one level too.
    auto texture = std::make_unique<Texture2D>(1, 1, TextureFormat::RGBA32, false, std::string(assetName));
    // LoadImage logs the exact reason, while the caller gets a general one. The placeholder is
    // destroyed on return.
    if (!texture->LoadImage(bytes)) {
        *error = "not a decodable PNG or JPEG image within the size limits";
        return nullptr;
    }
    return texture;
}

}  // namespace kelm::engine
