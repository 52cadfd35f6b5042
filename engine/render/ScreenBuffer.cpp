/*
 * Keeps the last presented frame and copies rectangles of it into textures. Present replaces the
 * frame, and Clear drops it. While none is held, the size comes from Screen and the pixels from
 * TestPattern, so ReadPixels works the same way in both states.
 */
#include "engine/render/ScreenBuffer.h"

#include <cstdint>

#include "engine/assets/Texture2D.h"
#include "engine/device/Screen.h"
#include "engine/log/Log.h"

namespace kelm::engine {

namespace {

struct Frame {
    bool presented = false;
    int width = 0;
    int height = 0;
    std::vector<Color32> pixels;
};

Frame& Current() {
    static Frame frame;
    return frame;
}

// Inside [0, limit) along one axis, without overflow for any int inputs.
bool Inside(int start, int length, int limit) {
    // A zero length passes even at start == limit, so an empty rectangle on the edge is accepted.
    // A start of 2147483647 with length 1 sums to 2147483648 in 64 bits and is refused instead of
    // wrapping.
    return start >= 0 && length >= 0 && int64_t(start) + int64_t(length) <= int64_t(limit);
}

}  // namespace

void ScreenBuffer::Present(int width, int height, std::vector<Color32> pixels) {
    // The product is taken in 64 bits so large sizes cannot overflow int. A refused frame leaves
    // the previous one in place.
    if (width <= 0 || height <= 0 || int64_t(width) * int64_t(height) != int64_t(pixels.size())) {
        Log::ErrorF("ScreenBuffer.Present: {0} pixels do not make a {1}x{2} frame", pixels.size(), width, height);
        return;
    }
    Current() = {true, width, height, std::move(pixels)};
}

void ScreenBuffer::Clear() { Current() = Frame(); }

int ScreenBuffer::width() { return Current().presented ? Current().width : Screen::width(); }
int ScreenBuffer::height() { return Current().presented ? Current().height : Screen::height(); }

Color32 ScreenBuffer::TestPattern(int x, int y) {
    // The casts keep the low eight bits, so the pattern repeats every 256 pixels: at (200, 100)
    // the blue value is 300 - 256 = 44.
    return {static_cast<uint8_t>(x), static_cast<uint8_t>(y), static_cast<uint8_t>(x + y), 255};
}

Color32 ScreenBuffer::GetPixel(int x, int y) {
    const Frame& f = Current();
    if (!f.presented) return TestPattern(x, y);
    // Rows are stored one after another: in a frame 4 wide, (1, 2) is index 2 * 4 + 1 = 9.
    // Coordinates are not checked here, so callers must stay inside the frame.
    return f.pixels[size_t(y) * size_t(f.width) + size_t(x)];
}

bool ScreenBuffer::ReadPixels(Texture2D& dst, int x, int y, int w, int h, int destX, int destY) {
    if (!Inside(x, w, width()) || !Inside(y, h, height())) {
        Log::ErrorF("ScreenBuffer.ReadPixels: ({0}, {1}) {2}x{3} is outside the {4}x{5} screen", x, y, w, h, width(),
                    height());
        return false;
    }
    if (!Inside(destX, w, dst.width()) || !Inside(destY, h, dst.height())) {
        Log::ErrorF("ScreenBuffer.ReadPixels: {0}x{1} at ({2}, {3}) does not fit the {4}x{5} texture", w, h, destX,
                    destY, dst.width(), dst.height());
        return false;
    }
    // The whole level is fetched, patched and written back, so texels outside the rectangle keep
    // the values just read. Both rectangles were checked above, which keeps every index below in
    // range.
    std::vector<Color32> pixels = dst.GetPixels32(0);
    for (int row = 0; row < h; ++row)
        for (int col = 0; col < w; ++col)
            pixels[size_t(destY + row) * size_t(dst.width()) + size_t(destX + col)] = GetPixel(x + col, y + row);
    return dst.SetPixels32(pixels, 0);
}

}  // namespace kelm::engine
