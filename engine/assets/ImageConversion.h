#pragma once
// Texture pixels to image files. Images store their top row first, textures their bottom
// row: texture row 0 becomes the image's last row.
#include "engine/assets/Texture2D.h"
#include "engine/io/ByteStream.h"

namespace kelm::engine {

class ImageConversion {
public:
    // Level 0 as an 8-bit PNG: one grey channel for red-only formats (R8, R16, RHalf,
    // RFloat), RGB for RGB24, RGBA for every other format. Empty, with an error log, for
    // a texture without texels.
    static Bytes EncodeToPNG(const Texture2D& texture);
};

}  // namespace kelm::engine
