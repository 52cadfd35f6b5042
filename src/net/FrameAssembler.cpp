#include "net/FrameAssembler.h"

#include <algorithm>
#include <string>

#include "net/ByteBuffer.h"
#include "net/Frames.h"

namespace kelm::net {

namespace {

constexpr size_t kLengthField = 4;
// A length is read only once one byte more than its field is there.
constexpr size_t kReadable = kLengthField + 1;

}  // namespace

size_t FrameAssembler::FrameLength(const uint8_t* p) {
    const int32_t length = LoadInt32(p);
    if (length < 0) throw FrameError("frame length " + std::to_string(length) + " is negative");
    if (length > kMaxFrameLength)
        throw FrameError("frame length " + std::to_string(length) + " is above the limit of " +
                         std::to_string(kMaxFrameLength) + " bytes");
    return static_cast<size_t>(length);
}

void FrameAssembler::Append(const uint8_t* data, size_t count, const FrameSink& onFrame) {
    if (broken_) throw FrameError("the frame stream broke on an earlier block");
    if (count == 0) return;
    if (!data) throw FrameError("a block of " + std::to_string(count) + " bytes without data");
    broken_ = true;  // until this block is handled in full

    const uint8_t* p = data;
    size_t left = count;
    if (!storage_.empty()) {
        // Finish the waiting frame with what it lacks from the front of the block.
        if (storage_.size() < kReadable) {
            const size_t take = std::min(kReadable - storage_.size(), left);
            AppendBytes(storage_, p, take);
            p += take;
            left -= take;
            if (storage_.size() < kReadable) {
                broken_ = false;
                return;
            }
        }
        const size_t frame = kLengthField + FrameLength(storage_.data());
        if (frame < storage_.size()) {
            // An empty frame: the byte read past it belongs to the next one.
            const size_t extra = storage_.size() - frame;
            storage_.resize(frame);
            p -= extra;
            left += extra;
        }
        const size_t take = std::min(frame - storage_.size(), left);
        storage_.reserve(frame);
        AppendBytes(storage_, p, take);
        p += take;
        left -= take;
        if (storage_.size() < frame) {
            broken_ = false;
            return;
        }
        onFrame(storage_.data() + kLengthField, frame - kLengthField);
        storage_.clear();
    }

    while (left >= kReadable) {
        const size_t length = FrameLength(p);
        if (left - kLengthField < length) {
            storage_.reserve(kLengthField + length);
            break;
        }
        onFrame(p + kLengthField, length);
        p += kLengthField + length;
        left -= kLengthField + length;
    }
    AppendBytes(storage_, p, left);
    broken_ = false;
}

size_t FrameAssembler::Buffered() const { return storage_.size(); }

void FrameAssembler::Reset() {
    storage_ = engine::Bytes();
    broken_ = false;
}

}  // namespace kelm::net
