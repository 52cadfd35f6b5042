#pragma once
// Small images and bytes made in the tests, so no binary fixture is checked in.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/io/ByteStream.h"
#include "engine/math/Math.h"

namespace kelm::test {

// `pixels` holds comp bytes per pixel, the top row first (as image files store it).
engine::Bytes EncodePng(int w, int h, int comp, const std::vector<uint8_t>& pixels);
engine::Bytes EncodeJpeg(int w, int h, int comp, const std::vector<uint8_t>& pixels, int quality = 95);
engine::Bytes SolidPng(int w, int h, engine::Color32 c);

inline engine::Bytes ToBytes(std::string_view s) { return engine::Bytes(s.begin(), s.end()); }

}  // namespace kelm::test
