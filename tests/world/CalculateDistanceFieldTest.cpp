// The distance field and the neighbour masks of the area grid.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "DistanceFieldReference.h"
#include "support/LogCapture.h"
#include "world/CalculateDistanceField.h"

using namespace kelm;
using engine::Bytes;
using engine::FloatGrid;
using engine::LogLevel;
using world::CalculateDistanceField;

namespace {

// The grid is 1000 by 1000, so valid coordinates run from 0 to 999 and a full map takes 1,000,000
// bytes.
constexpr int kSide = CalculateDistanceField::PER_LAYER_NUM;

Bytes Uniform(uint8_t type = 0) { return Bytes(kSide * kSide, type); }
// Cells are stored row by row with x running fastest: (500, 2) is byte 500 + 1000 * 2 = 2500.
// Coordinates are not checked, so callers must stay within the grid.
void SetCell(Bytes& grid, int x, int y, uint8_t type) { grid[static_cast<size_t>(x) + kSide * y] = type; }
// Columns 0 to 499 have type 0 and columns 500 to 999 type 1, so the wall between them lies at x =
// 499 and x = 500 on every row.
Bytes SplitAt500() {
    Bytes grid = Uniform(0);
    for (int y = 0; y < kSide; ++y)
        for (int x = 500; x < kSide; ++x) SetCell(grid, x, y, 1);
    return grid;
}
Bytes IslandAt500() {
    Bytes grid = Uniform(0);
    SetCell(grid, 500, 500, 1);
    return grid;
}

// First differing cell, or empty when both grids are bit for bit the same.
std::string FirstDifference(const CalculateDistanceField& f, const bench::PlainDistanceField& want) {
    const FloatGrid& dis = *f.GetDisField();
    const FloatGrid& tile = *f.GetTileType();
    for (int x = 0; x < kSide; ++x)
        for (int y = 0; y < kSide; ++y) {
            const float a = dis.Get(x, y), b = want.Dis(x, y);
            // Comparing the bytes is stricter than ==, which would let 0.0 pass for -0.0. The scan
            // goes column by column, so the cell reported is the one with the smallest x, then the
            // smallest y.
            if (std::memcmp(&a, &b, sizeof a) != 0)
                return "disField (" + std::to_string(x) + ", " + std::to_string(y) + "): " + std::to_string(a) +
                       " vs " + std::to_string(b);
            if (tile.Get(x, y) != want.Tile(x, y))
                return "tileType (" + std::to_string(x) + ", " + std::to_string(y) + ")";
        }
    return "";
}

struct Cell {
    int x, y;
    float value;
};

void ExpectCells(const FloatGrid& grid, const std::vector<Cell>& cells, const std::string& what) {
    // Values are compared exactly, without a tolerance, so a literal such as 2.414f has to match
    // the step length used by the field to the last bit.
    for (const Cell& c : cells) EXPECT_EQ(grid.Get(c.x, c.y), c.value) << what << " at (" << c.x << ", " << c.y << ")";
}

TEST(CalculateDistanceField, UniformGridHasOneBorderRingAndSpreadsTwoRingsInWithWidthThree) {
    // With a single type the only borders are the cells on the edge of the map, which start at 1.
    // Each straight step adds 1. A cell spreads only while its value is below the width: the ring
    // at 2 still reaches the ring at 3, but 3 is not below 3 and spreading ends there. Cells that
    // were not reached keep 0.
    CalculateDistanceField f(Uniform(7), 3);
    ASSERT_EQ(f.GetDisField()->width(), kSide);
    ASSERT_EQ(f.GetDisField()->height(), kSide);
    ExpectCells(*f.GetDisField(),
                {{0, 0, 1},
                 {999, 0, 1},
                 {0, 999, 1},
                 {999, 999, 1},
                 {500, 0, 1},
                 {0, 500, 1},
                 {999, 500, 1},
                 {1, 1, 2},
                 {1, 500, 2},
                 {998, 500, 2},
                 {500, 998, 2},  // the next ring
                 {2, 2, 3},
                 {2, 500, 3},
                 {997, 500, 3},  // reached, not spread from
                 {3, 3, 0},
                 {3, 500, 0},
                 {500, 500, 0}},
                "disField");
    // (1, 1): all eight neighbours reached and of its area; (2, 2) misses (3, 3), bit 1.
    // On the left edge the three bits towards x - 1 are never set.
    ExpectCells(*f.GetTileType(), {{1, 1, 255}, {2, 2, 253}, {0, 500, 31}, {500, 500, 0}, {3, 500, 0}}, "tileType");
}

TEST(CalculateDistanceField, TwoAreasMeetAtAWallOfBorderCells) {
    // Cells on both sides of the wall count as borders, so the field is mirrored around it: 499
    // and 500 hold 1, 498 and 501 hold 2, 497 and 502 hold 3, and from 496 and 503 on the cells
    // are unreached.
    CalculateDistanceField f(SplitAt500(), 3);
    ExpectCells(*f.GetDisField(),
                {{499, 300, 1},
                 {500, 300, 1},
                 {498, 300, 2},
                 {501, 300, 2},
                 {497, 300, 3},
                 {502, 300, 3},
                 {496, 300, 0},
                 {503, 300, 0}},
                "disField");
    // The wall's cells see the other area on their far side: bits 1, 2, 3 (x + 1) stay clear
    // on the left, bits 5, 6, 7 (x - 1) on the right.
    ExpectCells(*f.GetTileType(), {{499, 300, 255 - 14}, {500, 300, 255 - 224}, {498, 300, 255}}, "tileType");
}

TEST(CalculateDistanceField, ASingleCellAreaAndItsNeighboursAreBorders) {
    CalculateDistanceField f(IslandAt500(), 5);
    // Only the four straight neighbours decide what a border is: (501, 501) touches the island at
    // a corner and gets 2, one step from (501, 500). A diagonal step adds 1.414, so (502, 501)
    // gets 1 + 1.414 = 2.414 from (501, 500), which beats the 3 it would get through (501, 501) or
    // (502, 500).
    ExpectCells(*f.GetDisField(),
                {{500, 500, 1},
                 {501, 500, 1},
                 {499, 500, 1},
                 {500, 501, 1},
                 {500, 499, 1},
                 {501, 501, 2},
                 {502, 501, 2.414f},
                 {499, 499, 2}},
                "disField");
    // The island has no neighbour of its own area.
    ExpectCells(*f.GetTileType(), {{500, 500, 0}}, "tileType");
}

TEST(CalculateDistanceField, ShortGridsFailBeforeAnyReadAndLongerOnesUseTheFirstMillion) {
    // The last size is one byte short of a full map, which pins the exact limit.
    for (size_t size : {size_t{0}, size_t{1000}, size_t{999'999}}) {
        test::LogCapture cap;
        try {
            CalculateDistanceField f(Bytes(size, 0), 3);
            ADD_FAILURE() << size << " bytes were accepted";
        } catch (const std::invalid_argument& e) {
            // The message has to carry the actual size, and the failure is also logged once. The
            // capture is made anew for each size, so the counts do not add up.
            EXPECT_NE(std::string(e.what()).find("has " + std::to_string(size) + " bytes"), std::string::npos)
                << e.what();
        }
        EXPECT_EQ(cap.Count(LogLevel::Error, "CalculateDistanceField"), 1u) << size;
    }
    Bytes longer = SplitAt500();
    // The five extra bytes hold a type the map does not use. Cell (497, 300) still gets the 3 seen
    // in the test with two areas, so the tail has no influence.
    longer.resize(longer.size() + 5, 9);
    CalculateDistanceField f(longer, 3);
    EXPECT_EQ(f.GetDisField()->Get(497, 300), 3.0f);
}

TEST(CalculateDistanceField, WidthsOfOneOrLessSpreadOnlyOneStepAndNeverOverflow) {
    const Bytes grid = SplitAt500();
    CalculateDistanceField one(grid, 1);
    EXPECT_EQ(one.GetDisField()->Get(498, 300), 2.0f);  // set from a border cell...
    EXPECT_EQ(one.GetDisField()->Get(497, 300), 0.0f);  // ...but not spread from
    // Border cells take their one step whatever the width, so these all give the same field as
    // width 1. INT_MIN is included because subtracting from it would overflow. The width is still
    // reported back as it was passed in, not clamped.
    for (int width : {0, -5, INT_MIN}) {
        CalculateDistanceField f(grid, width);
        EXPECT_EQ(*f.GetDisField(), *one.GetDisField()) << width;
        EXPECT_EQ(f.checkWidth(), width);
    }
    // With no practical limit each cell gets the distance to its nearest border. (100, 500) is 100
    // steps from the left edge, giving 1 + 100 = 101; (300, 500) is nearer to the wall at 499,
    // giving 1 + 199 = 200.
    CalculateDistanceField wide(grid, INT_MAX);
    EXPECT_EQ(wide.GetDisField()->Get(100, 500), 101.0f);  // everything is reached
    EXPECT_EQ(wide.GetDisField()->Get(300, 500), 200.0f);
}

// Maps of several shapes against the relaxation as written, bit for bit.
Bytes Voronoi(int regions, uint32_t seed) {
    // The sequence of mt19937 is fixed by the standard and the numbers are reduced with %, not
    // with a distribution, whose results may differ between libraries. The same seed therefore
    // gives the same map everywhere.
    std::mt19937 rng(seed);
    std::vector<std::pair<int, int>> sites(static_cast<size_t>(regions));
    for (auto& s : sites) s = {static_cast<int>(rng() % kSide), static_cast<int>(rng() % kSide)};
    Bytes grid(kSide * kSide);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            int best = 0;
            long bestD = LONG_MAX;
            for (int i = 0; i < regions; ++i) {
                const long dx = x - sites[static_cast<size_t>(i)].first, dy = y - sites[static_cast<size_t>(i)].second;
                // The strict comparison gives a cell at equal distance from two sites to the one
                // with the lower index, so the map does not depend on chance.
                if (dx * dx + dy * dy < bestD) bestD = dx * dx + dy * dy, best = i;
            }
            SetCell(grid, x, y, static_cast<uint8_t>(best % 88));
        }
    return grid;
}
// types must be from 1 to 256: zero would divide by zero, and larger values would be cut off by
// the cast to a byte. With two types nearly every cell lies next to a different one, which makes
// for many borders and little spreading.
Bytes Noise(int types, uint32_t seed) {
    std::mt19937 rng(seed);
    Bytes grid(kSide * kSide);
    for (auto& b : grid) b = static_cast<uint8_t>(rng() % static_cast<uint32_t>(types));
    return grid;
}
// Rectangles of random types dropped on top of each other: thin slivers and wide areas.
Bytes Blocks(uint32_t seed) {
    std::mt19937 rng(seed);
    Bytes grid = Uniform(0);
    for (int i = 0; i < 60; ++i) {
        const int x0 = static_cast<int>(rng() % kSide), y0 = static_cast<int>(rng() % kSide);
        const int w = 1 + static_cast<int>(rng() % 300), h = 1 + static_cast<int>(rng() % 300);
        const auto t = static_cast<uint8_t>(rng() % 88);
        // Rectangles are cut off at the far edges: one starting at x0 = 900 with w = 300 fills
        // only 900 to 999. Later ones overwrite earlier ones.
        for (int y = y0; y < std::min(kSide, y0 + h); ++y)
            for (int x = x0; x < std::min(kSide, x0 + w); ++x) SetCell(grid, x, y, t);
    }
    return grid;
}

TEST(CalculateDistanceField, MatchesTheStraightforwardRelaxationOnRandomMaps) {
    const std::vector<std::pair<std::string, Bytes>> maps = {
        {"voronoi 40", Voronoi(40, 1)}, {"noise of 2 types", Noise(2, 2)}, {"blocks", Blocks(3)}};
    // Width 2 lets only values below 2 spread, 7 stops partway, and 1000 is enough to fill the
    // wide areas completely.
    for (const auto& [name, grid] : maps)
        for (int width : {2, 7, 1000}) {
            CalculateDistanceField f(grid, width);
            EXPECT_EQ(FirstDifference(f, bench::ComputePlainDistanceField(grid, width)), "")
                << name << ", checkWidth " << width;
        }
}

TEST(CalculateDistanceField, RecomputedMasksLandInTheGridAlreadyHandedOut) {
    const Bytes grid = Blocks(4);
    // Held by pointer so that the calculator can be destroyed in the middle of the test while the
    // grids are kept.
    auto f = std::make_unique<CalculateDistanceField>(grid, 30);
    std::shared_ptr<FloatGrid> tiles = f->GetTileType();
    std::shared_ptr<FloatGrid> field = f->GetDisField();
    // A copy of the contents, not another pointer to the grid. Comparing the shared grid with
    // itself would pass whatever the second calculation did.
    const FloatGrid before = *tiles;
    f->CalculateTileType();
    // The second run must write into the existing grid, since whoever already holds the pointer
    // would otherwise go on reading an old one. The contents stay equal too, so masks are not
    // added on top of the previous ones.
    EXPECT_EQ(f->GetTileType(), tiles);
    EXPECT_EQ(*tiles, before);
    const FloatGrid fieldBefore = *field;
    f.reset();  // the grids outlive their calculator
    EXPECT_EQ(*field, fieldBefore);
    EXPECT_EQ(*tiles, before);
}

}  // namespace
