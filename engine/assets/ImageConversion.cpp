/*
 * Encodes mip level 0 of a texture as a PNG in memory. The format decides the channel count, the
 * texels are copied row by row into a tightly packed 8-bit image, and stb_image_write compresses
 * that image and passes its output to Append. Each failure is logged and gives empty Bytes.
 */
#include "engine/assets/ImageConversion.h"

#include <climits>
#include <cstddef>

#include "engine/log/Log.h"

// stb_image_write: PNG to memory only, every function private to this file. Its code is
// not ours to keep warning-clean.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wdouble-promotion"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace kelm::engine {

namespace {

// A one-channel format is grey only if that channel's target is 0; with another target it is
// written with four channels.
int PngChannels(const TexelFormat& f) {
    if (f.channelCount() == 1 && f.channel(0).target == 0) return 1;
    if (f.graphicsFormat() == GraphicsFormat::R8G8B8_UNorm) return 3;
    return 4;
}

// Adds to the end instead of assigning, so output delivered in several pieces stays whole and in
// order.
void Append(void* context, void* data, int size) {
    auto* out = static_cast<Bytes*>(context);
    const auto* p = static_cast<const uint8_t*>(data);
    out->insert(out->end(), p, p + size);
}

}  // namespace

Bytes ImageConversion::EncodeToPNG(const Texture2D& texture) {
    if (!texture.HasTexels()) {
        Log::ErrorF("ImageConversion.EncodeToPNG: texture {0} has no pixels", texture.name());
        return {};
    }
    const TexelStorage& texels = texture.texels();
    const TexelFormat& f = texels.format();
    const int w = texels.width(), h = texels.height(), channels = PngChannels(f);
    const size_t stride = static_cast<size_t>(w) * static_cast<size_t>(channels);
    std::vector<uint8_t> image(stride * static_cast<size_t>(h));
    for (int y = 0; y < h; ++y) {
        // Flips the rows: with h = 4, texture row 0 goes to image row 3.
        uint8_t* row = image.data() + static_cast<size_t>(h - 1 - y) * stride;
        // R8 texels already are the grey bytes, so the row is copied without decoding.
        if (channels == 1 && f.graphicsFormat() == GraphicsFormat::R8_UNorm) {
            const uint8_t* src = texels.Texel(0, y, 0);
            std::copy(src, src + w, row);
            continue;
        }
        for (int x = 0; x < w; ++x) {
            const Color32 c = f.Decode32(texels.Texel(x, y, 0));
            const uint8_t rgba[4] = {c.r, c.g, c.b, c.a};
            // Copies only the leading channels: red alone for 1, no alpha for 3.
            std::copy(rgba, rgba + channels, row + static_cast<size_t>(x) * static_cast<size_t>(channels));
        }
    }
    Bytes png;
    // The size test comes first because the stride is narrowed to int in the call after it.
    if (stride > static_cast<size_t>(INT_MAX) ||
        !stbi_write_png_to_func(&Append, &png, w, h, channels, image.data(), static_cast<int>(stride))) {
        Log::ErrorF("ImageConversion.EncodeToPNG: texture {0} could not be encoded", texture.name());
        return {};
    }
    return png;
}

}  // namespace kelm::engine
