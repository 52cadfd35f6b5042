/*
 * Encodes and decodes small images in memory with stb, whose code is compiled here with static
 * linkage so it cannot clash with another copy in the program. The encoders gather stb's output
 * through one callback.
 */
#include "support/TestImages.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wdouble-promotion"
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace kelm::test {

namespace {
// May run several times for one image, so it must add to the buffer and not replace it.
void Append(void* context, void* data, int size) {
    auto* out = static_cast<engine::Bytes*>(context);
    const auto* p = static_cast<const uint8_t*>(data);
    out->insert(out->end(), p, p + size);
}
}  // namespace

engine::Bytes EncodePng(int w, int h, int comp, const std::vector<uint8_t>& pixels) {
    engine::Bytes out;
    // Rows are packed: the stride is w * comp bytes, so `pixels` must hold h times that.
    stbi_write_png_to_func(&Append, &out, w, h, comp, pixels.data(), w * comp);
    return out;
}

engine::Bytes EncodeJpeg(int w, int h, int comp, const std::vector<uint8_t>& pixels, int quality) {
    engine::Bytes out;
    stbi_write_jpg_to_func(&Append, &out, w, h, comp, pixels.data(), quality);
    return out;
}

engine::Bytes SolidPng(int w, int h, engine::Color32 c) {
    std::vector<uint8_t> px;
    for (int i = 0; i < w * h; ++i) px.insert(px.end(), {c.r, c.g, c.b, c.a});
    return EncodePng(w, h, 4, px);
}

// The final 0 asks stb to keep the channel count the file stores.
std::optional<DecodedPng> DecodePng(std::string_view file) {
    DecodedPng png;
    stbi_uc* pixels = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(file.data()),
                                            static_cast<int>(file.size()), &png.w, &png.h, &png.comp, 0);
    if (!pixels) return std::nullopt;
    // Copied out before stb's own buffer is freed below.
    png.pixels.assign(pixels, pixels + static_cast<size_t>(png.w) * png.h * png.comp);
    stbi_image_free(pixels);
    return png;
}

}  // namespace kelm::test
