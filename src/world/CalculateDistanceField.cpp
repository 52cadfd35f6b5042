#include "world/CalculateDistanceField.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/log/Log.h"

namespace kelm::world {

using engine::Bytes;
using engine::FloatGrid;

namespace {

using Self = CalculateDistanceField;
constexpr int kSide = Self::PER_LAYER_NUM;
constexpr int kMax = Self::MAX_SIDE;
constexpr size_t kCells = static_cast<size_t>(Self::CELL_COUNT);
constexpr float kAxisCost = 1.0f;
constexpr float kDiagonalCost = 1.414f;
// The four axis steps come first in DIR.
constexpr int kAxisSteps = 4;
// Neighbour of mask bit i.
constexpr int kMaskDir[8][2] = {{0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}, {-1, -1}, {-1, 0}, {-1, 1}};

// Cells are kept as the grids keep them: rows of kSide, y = 0 first.
constexpr ptrdiff_t Step(const int (&d)[2]) { return static_cast<ptrdiff_t>(d[1]) * kSide + d[0]; }
constexpr std::array<ptrdiff_t, 8> Steps(const int (&dirs)[8][2]) {
    std::array<ptrdiff_t, 8> steps{};
    for (int k = 0; k < 8; ++k) steps[static_cast<size_t>(k)] = Step(dirs[k]);
    return steps;
}
constexpr std::array<ptrdiff_t, 8> kSpreadStep = Steps(Self::DIR);
constexpr std::array<ptrdiff_t, 8> kMaskStep = Steps(kMaskDir);

// The map's edges a cell lies on: bit 0 x = 0, bit 1 x = max, bit 2 y = 0, bit 3 y = max.
constexpr int EdgesOf(int x, int y) {
    return static_cast<int>(x == 0) | static_cast<int>(x == kMax) << 1 | static_cast<int>(y == 0) << 2 |
           static_cast<int>(y == kMax) << 3;
}
// For each set of edges, bit k set when step k of `dirs` stays on the map; 0xFF inside it.
constexpr std::array<uint8_t, 16> OnMapSteps(const int (&dirs)[8][2]) {
    std::array<uint8_t, 16> table{};
    for (int edges = 0; edges < 16; ++edges) {
        int bits = 0;
        for (int k = 0; k < 8; ++k) {
            const int dx = dirs[k][0], dy = dirs[k][1];
            const bool off = (dx < 0 && (edges & 1)) || (dx > 0 && (edges & 2)) || (dy < 0 && (edges & 4)) ||
                             (dy > 0 && (edges & 8));
            if (!off) bits |= 1 << k;
        }
        table[static_cast<size_t>(edges)] = static_cast<uint8_t>(bits);
    }
    return table;
}
constexpr std::array<uint8_t, 16> kSpreadOnMap = OnMapSteps(Self::DIR);
constexpr std::array<uint8_t, 16> kMaskOnMap = OnMapSteps(kMaskDir);

// A first-in first-out queue of cell indices that grows by doubling; a cell may be queued
// more than once, so its length is not bounded by the cell count.
class CellQueue {
public:
    explicit CellQueue(size_t expected) {
        while (capacity_ < expected) capacity_ *= 2;
        cells_ = std::make_unique_for_overwrite<uint32_t[]>(capacity_);  // pages are touched only as used
    }
    bool empty() const { return head_ == tail_; }
    void push(uint32_t cell) {
        if (tail_ - head_ == capacity_) Grow();
        cells_[tail_++ & (capacity_ - 1)] = cell;
    }
    uint32_t pop() { return cells_[head_++ & (capacity_ - 1)]; }
    // Appends when `keep`, without a branch; needs a free slot whether or not it keeps.
    void PushIf(uint32_t cell, bool keep) {
        cells_[tail_ & (capacity_ - 1)] = cell;
        tail_ += keep ? 1 : 0;
    }

private:
    void Grow() {
        auto bigger = std::make_unique_for_overwrite<uint32_t[]>(capacity_ * 2);
        const size_t count = tail_ - head_;
        for (size_t i = 0; i < count; ++i) bigger[i] = cells_[(head_ + i) & (capacity_ - 1)];
        cells_ = std::move(bigger);
        capacity_ *= 2;
        head_ = 0;
        tail_ = count;
    }

    size_t capacity_ = 4096;  // a power of two
    std::unique_ptr<uint32_t[]> cells_;
    size_t head_ = 0;
    size_t tail_ = 0;
};

// The mask of cell (x, y), 0 for a cell not reached. Inside the map the comparisons are
// branch-free: on mixed maps they are close to random.
inline float TileMask(const float* dist, const uint8_t* types, int x, int y) {
    const size_t c = static_cast<size_t>(y) * kSide + static_cast<size_t>(x);
    if (!(dist[c] >= 1.0f)) return 0.0f;
    const uint8_t own = types[c];
    const int onMap = kMaskOnMap[static_cast<size_t>(EdgesOf(x, y))];
    int mask = 0;
    for (int bit = 0; bit < 8; ++bit) {
        if (!((onMap >> bit) & 1)) continue;
        const size_t n = static_cast<size_t>(static_cast<ptrdiff_t>(c) + kMaskStep[static_cast<size_t>(bit)]);
        mask |= static_cast<int>((dist[n] > 0.0f) & (types[n] == own)) << bit;
    }
    return static_cast<float>(mask);
}

}  // namespace

CalculateDistanceField::CalculateDistanceField(Bytes realData, int x) : realData_(std::move(realData)), checkWidth_(x) {
    if (realData_.size() < kCells) {
        const std::string text = "CalculateDistanceField: the area grid has " + std::to_string(realData_.size()) +
                                 " bytes; it needs " + std::to_string(CELL_COUNT);
        engine::Log::Error(text);
        throw std::invalid_argument(text);
    }
    const uint8_t* types = realData_.data();

    // Border marking: a cell on the map's edge, or with an axis neighbour of another area.
    // Every border cell is queued, in scan order, before any spreading; the queue starts with
    // room for every cell, so this pass appends without a branch. The field is built as it
    // is scanned, each cell written once.
    std::vector<float> field;
    field.reserve(kCells);
    CellQueue queue(kCells);
    auto mark = [&](size_t c, bool border) {
        field.push_back(static_cast<float>(border));
        queue.PushIf(static_cast<uint32_t>(c), border);
    };
    for (int cy = 0; cy < kSide; ++cy) {
        const size_t row = static_cast<size_t>(cy) * kSide;
        if (cy == 0 || cy == kMax) {
            for (int cx = 0; cx < kSide; ++cx) mark(row + static_cast<size_t>(cx), true);
            continue;
        }
        mark(row, true);
        for (size_t c = row + 1; c < row + kMax; ++c) {
            const uint8_t own = types[c];
            mark(c,
                 (types[c + kSide] != own) | (types[c + 1] != own) | (types[c - kSide] != own) | (types[c - 1] != own));
        }
        mark(row + kMax, true);
    }

    // Spreading, first in, first out. Clamping first keeps checkWidth - 1 from overflowing;
    // every width up to 1 spreads nothing beyond the borders' own neighbours, so the clamp
    // changes no result.
    const float limit = static_cast<float>(std::max(checkWidth_, 1) - 1);
    float* d = field.data();
    while (!queue.empty()) {
        const uint32_t c = queue.pop();
        const int onMap =
            kSpreadOnMap[static_cast<size_t>(EdgesOf(static_cast<int>(c % kSide), static_cast<int>(c / kSide)))];
        const float here = d[c];
        for (int k = 0; k < 8; ++k) {
            if (!((onMap >> k) & 1)) continue;
            const size_t n = static_cast<size_t>(static_cast<ptrdiff_t>(c) + kSpreadStep[static_cast<size_t>(k)]);
            const float candidate = here + (k < kAxisSteps ? kAxisCost : kDiagonalCost);
            const float there = d[n];
            if (there == 0.0f || there > candidate) {
                d[n] = candidate;
                if (candidate <= limit) queue.push(static_cast<uint32_t>(n));
            }
        }
    }

    std::vector<float> tiles;
    tiles.reserve(kCells);
    for (int cy = 0; cy < kSide; ++cy)
        for (int cx = 0; cx < kSide; ++cx) tiles.push_back(TileMask(d, types, cx, cy));
    disField_ = std::make_shared<FloatGrid>(kSide, kSide, std::move(field));
    tileType_ = std::make_shared<FloatGrid>(kSide, kSide, std::move(tiles));
}

void CalculateDistanceField::CalculateTileType() {
    const float* d = disField_->data();
    float* out = tileType_->data();
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) out[tileType_->Index(x, y)] = TileMask(d, realData_.data(), x, y);
}

}  // namespace kelm::world
