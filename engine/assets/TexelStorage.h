#pragma once
// The CPU texels of a texture: one buffer per mip level, each texel stored in the texture's
// own format (TexelFormat). Rows run from the bottom-left. Level m is max(1, width >> m)
// by max(1, height >> m): no side ever reaches 0.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/assets/SamplerSettings.h"
#include "engine/assets/TexelFormat.h"
#include "engine/math/Math.h"

namespace kelm::engine {

class TexelStorage {
public:
    // Levels a full chain has for a size: floor(log2(max side)) + 1.
    static int MipCountFor(int width, int height);
    // A coordinate outside 0..size-1 brought inside as sampling with that wrap mode would.
    static int WrapCoordinate(int v, int size, TextureWrapMode mode);

    // Every texel of every level set to `fill` as the format holds it.
    void Allocate(const TexelFormat& format, int width, int height, int levels, const Color& fill = Color::clear());
    void Release();
    bool empty() const { return levels_.empty(); }

    const TexelFormat& format() const { return *format_; }
    int width() const { return width_; }
    int height() const { return height_; }
    int levels() const { return static_cast<int>(levels_.size()); }
    int LevelWidth(int level) const;
    int LevelHeight(int level) const;
    bool HasLevel(int level) const { return level >= 0 && level < levels(); }

    uint8_t* Level(int level) { return levels_[static_cast<size_t>(level)].data(); }
    const uint8_t* Level(int level) const { return levels_[static_cast<size_t>(level)].data(); }
    size_t LevelBytes(int level) const { return levels_[static_cast<size_t>(level)].size(); }
    // (x, y) must lie inside the level.
    uint8_t* Texel(int x, int y, int level);
    const uint8_t* Texel(int x, int y, int level) const;

    Color Get(int x, int y, int level) const { return format_->Decode(Texel(x, y, level)); }
    void Set(int x, int y, int level, const Color& c) { format_->Encode(c, Texel(x, y, level)); }

    // Level `level` from level - 1 with a 2x2 box filter (a side of 1 repeats its only row
    // or column); normalised channels average their stored integers, rounding half up,
    // floating-point ones their values.
    void BoxFilter(int level);
    // Every level from 1 on, from level 0.
    void RebuildMips();

private:
    void BoxFilter8(int level);

    const TexelFormat* format_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    std::vector<std::vector<uint8_t>> levels_;
};

}  // namespace kelm::engine
