/*
 * Keeps a texture's mip chain as byte buffers, finds texels in them and fills the smaller levels
 * by averaging. Allocate has to run first, since it sets the format pointer, base size and buffers
 * that the lookups and filters read. Level sizes are not stored but derived from the base size by
 * shifting, so buffers and lookups agree. RebuildMips goes up from level 1, and BoxFilter takes a
 * byte-wise or a channel-wise path depending on the format.
 */
#include "engine/assets/TexelStorage.h"

#include <algorithm>

namespace kelm::engine {

// Halves the longer side until it is 1: 300x100 goes 300, 150, 75, 37, 18, 9, 4, 2, 1, which is 9
// levels. A longer side of 1 or less gives 1.
int TexelStorage::MipCountFor(int width, int height) {
    int side = std::max(width, height);
    int levels = 1;
    while (side > 1) {
        side >>= 1;
        ++levels;
    }
    return levels;
}

// Needs size of at least 1: the modulo divides by it, and clamp needs an upper bound not below 0.
int TexelStorage::WrapCoordinate(int v, int size, TextureWrapMode mode) {
    switch (mode) {
        case TextureWrapMode::Clamp:
            return std::clamp(v, 0, size - 1);
        case TextureWrapMode::Mirror: {
            const int period = 2 * size;
            // The pattern repeats after one forward and one backward run. With size 4 the period
            // is 8: v = 5 gives 7 - 5 = 2, and v = -1 becomes 7, which gives 0. The edge texel
            // shows twice, as 3 and 4 both give 3.
            int m = v % period;
            if (m < 0) m += period;
            return m < size ? m : period - 1 - m;
        }
        case TextureWrapMode::Repeat:
        default: {
            // In C++ the remainder takes the sign of v, so negatives are shifted up: -1 with size
            // 4 gives 3.
            const int m = v % size;
            return m < 0 ? m + size : m;
        }
    }
}

void TexelStorage::Allocate(const TexelFormat& format, int width, int height, int levels, const Color& fill) {
    // Only the address is kept, so the format must outlive this storage.
    format_ = &format;
    width_ = width;
    height_ = height;
    levels_.assign(static_cast<size_t>(levels), {});
    // The fill is encoded once and then copied as bytes, which spares a conversion per texel.
    std::vector<uint8_t> blank(static_cast<size_t>(format.bytes()));
    format.Encode(fill, blank.data());
    const bool zero = std::all_of(blank.begin(), blank.end(), [](uint8_t b) { return b == 0; });
    for (int i = 0; i < levels; ++i) {
        auto& level = levels_[static_cast<size_t>(i)];
        const size_t texels = static_cast<size_t>(LevelWidth(i)) * static_cast<size_t>(LevelHeight(i));
        level.assign(texels * blank.size(), 0);
        // The buffer was zeroed by assign, so an all-zero fill is already in place.
        if (zero) continue;
        for (size_t t = 0; t < texels; ++t) std::copy(blank.begin(), blank.end(), level.begin() + t * blank.size());
    }
}

void TexelStorage::Release() {
    // Swapping with an empty temporary gives the memory back; clear() could keep the capacity.
    std::vector<std::vector<uint8_t>>().swap(levels_);
    width_ = height_ = 0;
}

// The shift alone would reach 0 on the short side of a narrow texture: 8x2 at level 2 would be
// 2x0, and max makes it 2x1.
int TexelStorage::LevelWidth(int level) const { return std::max(1, width_ >> level); }
int TexelStorage::LevelHeight(int level) const { return std::max(1, height_ >> level); }

// Rows lie one after another without padding, so in a level 4 wide, (1, 2) is texel 9. Nothing is
// checked here.
uint8_t* TexelStorage::Texel(int x, int y, int level) {
    const size_t i = static_cast<size_t>(y) * static_cast<size_t>(LevelWidth(level)) + static_cast<size_t>(x);
    return Level(level) + i * static_cast<size_t>(format_->bytes());
}

const uint8_t* TexelStorage::Texel(int x, int y, int level) const {
    const size_t i = static_cast<size_t>(y) * static_cast<size_t>(LevelWidth(level)) + static_cast<size_t>(x);
    return Level(level) + i * static_cast<size_t>(format_->bytes());
}

// Formats of 8-bit channels average byte by byte, without decoding: the same values as the
// channel-wise path, fast enough for masks rebuilt every frame.
void TexelStorage::BoxFilter8(int level) {
    const size_t bpp = static_cast<size_t>(format_->bytes());
    const int sw = LevelWidth(level - 1), sh = LevelHeight(level - 1);
    const int dw = LevelWidth(level), dh = LevelHeight(level);
    // Output columns with two source columns of their own. A source 1 wide gives 0 pairs, which
    // leaves its single output column to the last loop.
    const size_t pairs = static_cast<size_t>(std::min(dw, sw / 2));
    const uint8_t* src = Level(level - 1);
    uint8_t* dst = Level(level);
    const size_t srcStride = static_cast<size_t>(sw) * bpp, dstStride = static_cast<size_t>(dw) * bpp;
    for (int y = 0; y < dh; ++y) {
        // Clamping to the last row makes a and b the same row when the source is 1 high.
        const uint8_t* a = src + static_cast<size_t>(std::min(2 * y, sh - 1)) * srcStride;
        const uint8_t* b = src + static_cast<size_t>(std::min(2 * y + 1, sh - 1)) * srcStride;
        uint8_t* out = dst + static_cast<size_t>(y) * dstStride;
        if (bpp == 1) {
            for (size_t x = 0; x < pairs; ++x)
                out[x] = static_cast<uint8_t>((a[2 * x] + a[2 * x + 1] + b[2 * x] + b[2 * x + 1] + 2) >> 2);
        } else {
            for (size_t x = 0; x < pairs; ++x)
                for (size_t c = 0; c < bpp; ++c) {
                    // The bytes widen to int, so four of them plus 2 reach at most 1022. The 2
                    // rounds half up: 1, 2, 2, 1 sum to 6, and (6 + 2) >> 2 is 2.
                    const size_t i0 = 2 * x * bpp + c, i1 = i0 + bpp;
                    out[x * bpp + c] = static_cast<uint8_t>((a[i0] + a[i1] + b[i0] + b[i1] + 2) >> 2);
                }
        }
        // A side of 1 (or an odd last column) repeats its only column.
        for (size_t x = pairs; x < static_cast<size_t>(dw); ++x) {
            const size_t x0 = std::min(2 * x, static_cast<size_t>(sw) - 1),
                         x1 = std::min(2 * x + 1, static_cast<size_t>(sw) - 1);
            for (size_t c = 0; c < bpp; ++c)
                out[x * bpp + c] = static_cast<uint8_t>(
                    (a[x0 * bpp + c] + a[x1 * bpp + c] + b[x0 * bpp + c] + b[x1 * bpp + c] + 2) >> 2);
        }
    }
}

void TexelStorage::BoxFilter(int level) {
    // Level 0 has no larger level to read from, and a level outside the chain has no buffer.
    if (level < 1 || level >= levels()) return;
    const TexelFormat& f = *format_;
    if (f.AllUnorm8()) {
        BoxFilter8(level);
        return;
    }
    const int sw = LevelWidth(level - 1), sh = LevelHeight(level - 1);
    const int dw = LevelWidth(level), dh = LevelHeight(level);
    for (int y = 0; y < dh; ++y) {
        for (int x = 0; x < dw; ++x) {
            const int x0 = std::min(2 * x, sw - 1), x1 = std::min(2 * x + 1, sw - 1);
            const int y0 = std::min(2 * y, sh - 1), y1 = std::min(2 * y + 1, sh - 1);
            const uint8_t* p[4] = {Texel(x0, y0, level - 1), Texel(x1, y0, level - 1), Texel(x0, y1, level - 1),
                                   Texel(x1, y1, level - 1)};
            uint8_t* out = Texel(x, y, level);
            for (int c = 0; c < f.channelCount(); ++c) {
                if (f.channel(c).kind == ChannelKind::Unorm) {
                    // Four raw values of up to 32 bits could overflow a 32-bit sum.
                    uint64_t sum = 0;
                    for (const uint8_t* t : p) sum += f.ReadRaw(t, c);
                    f.WriteRaw(out, c, static_cast<uint32_t>((sum + 2) / 4));
                } else {
                    // The raw bits of a floating-point channel cannot be averaged as integers, so
                    // they are decoded, averaged and encoded again.
                    float sum = 0.0f;
                    for (const uint8_t* t : p) sum += f.ToFloat(c, f.ReadRaw(t, c));
                    f.WriteRaw(out, c, f.FromFloat(c, sum * 0.25f));
                }
            }
        }
    }
}

void TexelStorage::RebuildMips() {
    // Ascending order matters, as each level reads the one just before it. With a single level the
    // loop does nothing.
    for (int level = 1; level < levels(); ++level) BoxFilter(level);
}

}  // namespace kelm::engine
