#include "world/CalculateDistanceField.h"

#include <algorithm>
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

constexpr int kSide = CalculateDistanceField::PER_LAYER_NUM;
// The working copies carry a ring of one cell around the map, so no step needs a bounds
// check: off-map cells are never equal to an area type and never take a distance.
constexpr int kPadded = kSide + 2;
constexpr size_t kPaddedCells = static_cast<size_t>(kPadded) * kPadded;
constexpr uint16_t kOffMapType = 0xFFFF;
// Neither 0 (unreached) nor above any candidate, so a relaxation never writes it.
constexpr float kOffMapDistance = -1.0f;
constexpr float kAxisCost = 1.0f;
constexpr float kDiagonalCost = 1.414f;

constexpr ptrdiff_t Step(int dx, int dy) { return static_cast<ptrdiff_t>(dy) * kPadded + dx; }
constexpr size_t Padded(int x, int y) { return static_cast<size_t>(y + 1) * kPadded + static_cast<size_t>(x + 1); }

using Self = CalculateDistanceField;
// DIR as steps in the padded layout.
constexpr ptrdiff_t kSpread[8] = {Step(Self::DIR[0][0], Self::DIR[0][1]), Step(Self::DIR[1][0], Self::DIR[1][1]),
                                  Step(Self::DIR[2][0], Self::DIR[2][1]), Step(Self::DIR[3][0], Self::DIR[3][1]),
                                  Step(Self::DIR[4][0], Self::DIR[4][1]), Step(Self::DIR[5][0], Self::DIR[5][1]),
                                  Step(Self::DIR[6][0], Self::DIR[6][1]), Step(Self::DIR[7][0], Self::DIR[7][1])};
// The four axis steps come first in DIR.
constexpr int kAxisSteps = 4;
// Neighbour of mask bit i.
constexpr ptrdiff_t kMaskStep[8] = {Step(0, 1),  Step(1, 1),   Step(1, 0),  Step(1, -1),
                                    Step(0, -1), Step(-1, -1), Step(-1, 0), Step(-1, 1)};

std::vector<uint16_t> PaddedTypes(const Bytes& realData) {
    std::vector<uint16_t> types(kPaddedCells, kOffMapType);
    for (int y = 0; y < kSide; ++y) {
        const uint8_t* row = realData.data() + static_cast<size_t>(y) * kSide;
        uint16_t* out = types.data() + Padded(0, y);
        for (int x = 0; x < kSide; ++x) out[x] = row[x];
    }
    return types;
}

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

// The masks of every reached cell, from padded copies of the field and the types.
void FillTileTypes(const std::vector<float>& dist, const std::vector<uint16_t>& types, FloatGrid& tileType) {
    float* out = tileType.data();
    for (int y = 0; y < kSide; ++y) {
        const size_t rowStart = Padded(0, y);
        for (int x = 0; x < kSide; ++x) {
            const size_t c = rowStart + static_cast<size_t>(x);
            if (!(dist[c] >= 1.0f)) continue;
            const uint16_t own = types[c];
            // Branch-free: on mixed maps the comparisons are close to random.
            int mask = 0;
            for (int bit = 0; bit < 8; ++bit) {
                const size_t n = c + kMaskStep[bit];
                mask |= static_cast<int>((dist[n] > 0.0f) & (types[n] == own)) << bit;
            }
            out[tileType.Index(x, y)] = static_cast<float>(mask);
        }
    }
}

}  // namespace

CalculateDistanceField::CalculateDistanceField(Bytes realData, int x) : realData_(std::move(realData)), checkWidth_(x) {
    if (realData_.size() < static_cast<size_t>(CELL_COUNT)) {
        const std::string text = "CalculateDistanceField: the area grid has " + std::to_string(realData_.size()) +
                                 " bytes; it needs " + std::to_string(CELL_COUNT);
        engine::Log::Error(text);
        throw std::invalid_argument(text);
    }
    disField_ = std::make_shared<FloatGrid>(kSide, kSide);
    tileType_ = std::make_shared<FloatGrid>(kSide, kSide);

    const std::vector<uint16_t> types = PaddedTypes(realData_);
    std::vector<float> dist(kPaddedCells, kOffMapDistance);

    // Clamping first keeps checkWidth - 1 from overflowing; every width up to 1 spreads
    // nothing beyond the borders' own neighbours, so the clamp changes no result.
    const float limit = static_cast<float>(std::max(checkWidth_, 1) - 1);

    // Border marking: a cell with an axis neighbour off the map or of another area. Every
    // border cell is queued, in scan order, before any spreading; the queue starts with room
    // for every cell, so this pass appends without a branch.
    CellQueue queue(static_cast<size_t>(CELL_COUNT));
    for (int cy = 0; cy < kSide; ++cy) {
        const size_t rowStart = Padded(0, cy);
        for (int cx = 0; cx < kSide; ++cx) {
            const size_t c = rowStart + static_cast<size_t>(cx);
            const uint16_t own = types[c];
            const bool border = (types[c + Step(0, 1)] != own) | (types[c + Step(1, 0)] != own) |
                                (types[c + Step(0, -1)] != own) | (types[c + Step(-1, 0)] != own);
            dist[c] = static_cast<float>(border);
            queue.PushIf(static_cast<uint32_t>(c), border);
        }
    }

    // Spreading, first in, first out.
    float* d = dist.data();
    while (!queue.empty()) {
        const uint32_t c = queue.pop();
        const float here = d[c];
        for (int k = 0; k < 8; ++k) {
            const size_t n = static_cast<size_t>(static_cast<ptrdiff_t>(c) + kSpread[k]);
            const float candidate = here + (k < kAxisSteps ? kAxisCost : kDiagonalCost);
            const float there = d[n];
            if (there == 0.0f || there > candidate) {
                d[n] = candidate;
                if (candidate <= limit) queue.push(static_cast<uint32_t>(n));
            }
        }
    }

    float* field = disField_->data();
    for (int cy = 0; cy < kSide; ++cy)
        std::copy_n(dist.begin() + static_cast<ptrdiff_t>(Padded(0, cy)), kSide, field + disField_->Index(0, cy));
    FillTileTypes(dist, types, *tileType_);
}

void CalculateDistanceField::CalculateTileType() {
    std::vector<float> dist(kPaddedCells, kOffMapDistance);
    const float* field = disField_->data();
    for (int y = 0; y < kSide; ++y)
        std::copy_n(field + disField_->Index(0, y), kSide, dist.begin() + static_cast<ptrdiff_t>(Padded(0, y)));
    FillTileTypes(dist, PaddedTypes(realData_), *tileType_);
}

}  // namespace kelm::world
