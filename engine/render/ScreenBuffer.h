#pragma once
// The screen's back buffer: what the render model last presented, or, until anything is
// presented, a test pattern of the screen's size. Screen captures read it.
#include <vector>

#include "engine/math/Math.h"

namespace kelm::engine {

class Texture2D;

class ScreenBuffer {
public:
    // Takes a frame of width by height pixels, rows from the bottom; a size that does not
    // match the pixels is refused with an error log.
    static void Present(int width, int height, std::vector<Color32> pixels);
    // Back to the test pattern.
    static void Clear();

    static int width();
    static int height();
    static Color32 GetPixel(int x, int y);
    // The pattern's pixel: red follows x, green follows y, blue both, opaque.
    static Color32 TestPattern(int x, int y);

    // Copies the rectangle at (x, y), width by height, into level 0 of dst at (destX, destY)
    // (the format of dst applies). False, with an error log and dst unchanged, when the
    // rectangle leaves the buffer or dst.
    static bool ReadPixels(Texture2D& dst, int x, int y, int width, int height, int destX, int destY);
};

}  // namespace kelm::engine
