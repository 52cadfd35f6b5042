/*
 * Computes, for each cell of a square map, a distance from the border of its area and a mask of
 * its matching neighbours. Border cells are seeded with 1 and queued, the queue then spreads
 * growing distances, and a last pass builds the masks from the finished distances. Zero means "not
 * reached" throughout, which works because real distances start at 1.
 */
#pragma once
// The area distance field written the plain way: a std::deque queue of cells over an
// unpadded array, every step checked against the map's edges. The benchmark's baseline
// and the tests' bit-for-bit reference.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "world/CalculateDistanceField.h"

namespace kelm::bench {

struct PlainDistanceField {
    std::vector<float> dis, tile;  // [x * side + y]
    float Dis(int x, int y) const { return dis[Index(x, y)]; }
    float Tile(int x, int y) const { return tile[Index(x, y)]; }
    static size_t Index(int x, int y) {
        return static_cast<size_t>(x) * world::CalculateDistanceField::PER_LAYER_NUM + y;
    }
};

// The relaxation as written: queue of cells, every step checked against the map's edges.
inline PlainDistanceField ComputePlainDistanceField(const engine::Bytes& data, int checkWidth) {
    constexpr int kSide = world::CalculateDistanceField::PER_LAYER_NUM;
    static const int dir[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
    static const int maskDir[8][2] = {{0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}, {-1, -1}, {-1, 0}, {-1, 1}};
    auto on = [](int x, int y) { return x >= 0 && y >= 0 && x < kSide && y < kSide; };
    // The input is laid out as x + side * y while the results use x * side + y; mixing the two
    // would transpose the map. Callers test on() first, as there is no bounds check here.
    auto type = [&](int x, int y) { return data[static_cast<size_t>(x) + kSide * y]; };
    PlainDistanceField r;
    r.dis.assign(kSide * kSide, 0.0f);
    r.tile.assign(kSide * kSide, 0.0f);
    auto dis = [&](int x, int y) -> float& { return r.dis[static_cast<size_t>(x) * kSide + y]; };
    std::deque<int> queue;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const int around[4][2] = {{x, y + 1}, {x + 1, y}, {x, y - 1}, {x - 1, y}};
            for (const auto& n : around)
                if (!on(n[0], n[1]) || type(n[0], n[1]) != type(x, y)) {
                    dis(x, y) = 1.0f;
                    queue.push_back(x * kSide + y);
                    break;
                }
        }
    // With checkWidth 5 the limit is 4: a cell at 4 spreads further, one at 4.414 is stored but
    // not queued. Widening first keeps the subtraction from overflowing at the smallest int.
    const float limit = static_cast<float>(static_cast<int64_t>(checkWidth) - 1);
    while (!queue.empty()) {
        const int c = queue.front();
        queue.pop_front();
        const int x = c / kSide, y = c % kSide;
        for (int k = 0; k < 8; ++k) {
            const int nx = x + dir[k][0], ny = y + dir[k][1];
            if (!on(nx, ny)) continue;
            const float candidate = dis(x, y) + (k < 4 ? 1.0f : 1.414f);
            // A cell can be improved and queued more than once; each pop reads its current
            // distance, not the one it was queued with.
            if (dis(nx, ny) == 0.0f || dis(nx, ny) > candidate) {
                dis(nx, ny) = candidate;
                if (candidate <= limit) queue.push_back(nx * kSide + ny);
            }
        }
    }
    for (int x = 0; x < kSide; ++x)
        for (int y = 0; y < kSide; ++y) {
            if (dis(x, y) < 1.0f) continue;
            int mask = 0;
            for (int bit = 0; bit < 8; ++bit) {
                const int nx = x + maskDir[bit][0], ny = y + maskDir[bit][1];
                // Bits start at +y and turn through +x: matching neighbours only at (0, 1) and (1,
                // 0) set bits 0 and 2, giving 5. Neighbours off the map or unreached set no bit.
                if (on(nx, ny) && dis(nx, ny) > 0.0f && type(nx, ny) == type(x, y)) mask |= 1 << bit;
            }
            r.tile[static_cast<size_t>(x) * kSide + y] = static_cast<float>(mask);
        }
    return r;
}

}  // namespace kelm::bench
