#pragma once
// A width x height grid of floats addressed (x, y) from (0, 0). Lua reads it cell by cell
// (grid:Get(x, y), grid.width, grid.height) instead of receiving nested sequences.
#include <cstddef>
#include <vector>

namespace kelm::engine {

class FloatGrid {
public:
    FloatGrid() = default;
    // Every cell 0. A negative side is an error log and std::invalid_argument.
    FloatGrid(int width, int height);
    // The given cells, rows of `width`, y = 0 first; a count other than width * height is an
    // error log and std::invalid_argument.
    FloatGrid(int width, int height, std::vector<float> cells);

    int width() const { return width_; }
    int height() const { return height_; }
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

    // Outside the grid: an error log and std::out_of_range.
    float Get(int x, int y) const;
    void Set(int x, int y, float value);

    // Unchecked, for loops that stay inside the grid. Rows of `width` cells, y = 0 first.
    float* data() { return cells_.data(); }
    const float* data() const { return cells_.data(); }
    size_t Index(int x, int y) const { return static_cast<size_t>(y) * static_cast<size_t>(width_) + x; }

    bool operator==(const FloatGrid& other) const = default;

private:
    static void CheckSides(int width, int height);
    size_t CheckedIndex(int x, int y) const;

    int width_ = 0;
    int height_ = 0;
    std::vector<float> cells_;
};

}  // namespace kelm::engine
