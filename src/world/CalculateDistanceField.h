#pragma once
// From the area grid (one area type per cell of a 1000 x 1000 map) computes, for Lua, a
// distance-to-border field and a neighbour mask per cell.
//
// disField: 0 = never reached, 1 = a border cell (a cell with an axis neighbour off the
// map or of another area), larger = 1 + the path length to the nearest border cell, over
// steps of 1 (axis) and 1.414 (diagonal), spread while the value stays within
// checkWidth - 1. tileType: for every reached cell, bit i set when neighbour i (from
// (0, 1) clockwise: (0, 1), (1, 1), (1, 0), (1, -1), (0, -1), (-1, -1), (-1, 0), (-1, 1))
// is on the map, reached, and of the same area.
#include <memory>

#include "engine/io/ByteStream.h"
#include "engine/math/FloatGrid.h"

namespace kelm::world {

class CalculateDistanceField {
public:
    static constexpr int PER_LAYER_NUM = 1000;
    static constexpr int MIN_SIDE = 0;
    static constexpr int MAX_SIDE = 999;
    static constexpr int CELL_COUNT = PER_LAYER_NUM * PER_LAYER_NUM;
    // Neighbour steps (x, y), in the order the spreading visits them.
    static constexpr int DIR[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};

    // Marks the borders, spreads the field and computes the masks. A grid shorter than
    // CELL_COUNT bytes is an error log and std::invalid_argument, before any cell is read;
    // bytes past CELL_COUNT are ignored.
    CalculateDistanceField(engine::Bytes realData, int x);

    const engine::Bytes& realData() const { return realData_; }
    int checkWidth() const { return checkWidth_; }

    // Shared with the caller: a grid handed out stays valid after the calculator is gone,
    // and CalculateTileType refills the same tile-type grid.
    const std::shared_ptr<engine::FloatGrid>& GetDisField() const { return disField_; }
    const std::shared_ptr<engine::FloatGrid>& GetTileType() const { return tileType_; }
    // Recomputes the masks from the current distance field.
    void CalculateTileType();

private:
    engine::Bytes realData_;
    int checkWidth_;
    std::shared_ptr<engine::FloatGrid> disField_;
    std::shared_ptr<engine::FloatGrid> tileType_;
};

}  // namespace kelm::world
