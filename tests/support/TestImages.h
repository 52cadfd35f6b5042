#pragma once
// Small images and bytes made in the tests, so no binary fixture is checked in.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/io/ByteStream.h"
#include "engine/math/Math.h"

namespace kelm::test {

// `pixels` holds comp bytes per pixel, the top row first (as image files store it).
engine::Bytes EncodePng(int w, int h, int comp, const std::vector<uint8_t>& pixels);
engine::Bytes EncodeJpeg(int w, int h, int comp, const std::vector<uint8_t>& pixels, int quality = 95);
engine::Bytes SolidPng(int w, int h, engine::Color32 c);

// A PNG as the file holds it, decoded apart from the engine's loader: the channel count the
// file stores, and the pixels top row first with that many bytes each.
struct DecodedPng {
    int w = 0, h = 0, comp = 0;
    std::vector<uint8_t> pixels;
};
// Nothing when the bytes are not a PNG.
std::optional<DecodedPng> DecodePng(std::string_view file);

inline engine::Bytes ToBytes(std::string_view s) { return engine::Bytes(s.begin(), s.end()); }

}  // namespace kelm::test
