/*
 * Validates the sizes and coordinates of a float grid stored row by row, logging each failure
 * before it throws. The constructors make the cell count match the sides, and Get and Set rely on
 * that when they index through CheckedIndex.
 */
#include "engine/math/FloatGrid.h"

#include <stdexcept>
#include <string>

#include "engine/log/Log.h"

namespace kelm::engine {

void FloatGrid::CheckSides(int width, int height) {
    // Zero is allowed: a 0 x 5 grid is valid and has no cells.
    if (width >= 0 && height >= 0) return;
    const std::string text = "FloatGrid: a grid cannot be " + std::to_string(width) + " x " + std::to_string(height);
    Log::Error(text);
    throw std::invalid_argument(text);
}

FloatGrid::FloatGrid(int width, int height) : width_(width), height_(height) {
    CheckSides(width, height);
    // The sides must be checked first, since a negative one cast to size_t becomes a huge count.
    cells_.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0.0f);
}

FloatGrid::FloatGrid(int width, int height, std::vector<float> cells)
    : width_(width), height_(height), cells_(std::move(cells)) {
    CheckSides(width, height);
    // Reads cells_, as the parameter has already been moved from.
    if (cells_.size() != static_cast<size_t>(width) * static_cast<size_t>(height)) {
        const std::string text = "FloatGrid: " + std::to_string(cells_.size()) + " cells do not make a " +
                                 std::to_string(width) + " x " + std::to_string(height) + " grid";
        Log::Error(text);
        throw std::invalid_argument(text);
    }
}

size_t FloatGrid::CheckedIndex(int x, int y) const {
    // Tests each coordinate, not the flat index: in a 3 x 2 grid, (3, 0) would otherwise land on
    // cell (0, 1).
    if (!Contains(x, y)) {
        const std::string text = "FloatGrid: (" + std::to_string(x) + ", " + std::to_string(y) + ") is outside the " +
                                 std::to_string(width_) + " x " + std::to_string(height_) + " grid";
        Log::Error(text);
        throw std::out_of_range(text);
    }
    return Index(x, y);
}

float FloatGrid::Get(int x, int y) const { return cells_[CheckedIndex(x, y)]; }

void FloatGrid::Set(int x, int y, float value) { cells_[CheckedIndex(x, y)] = value; }

}  // namespace kelm::engine
