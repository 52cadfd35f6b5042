#pragma once
// Splits a byte stream into length-prefixed frames (L:int32 big-endian, then L bytes).
// A partial frame waits for the next block; several frames in one block are handed out
// in order. Cost stays linear in the bytes received: a read offset moves forward and the
// storage is compacted only when needed.
#include <cstddef>
#include <cstdint>
#include <functional>

#include "engine/ByteStream.h"

namespace kelm::net {

class FrameAssembler {
public:
    // Called with the L bytes after each frame's length field.
    using FrameSink = std::function<void(const uint8_t* frame, size_t length)>;

    // Appends a received block and hands out every complete frame. Throws FrameError for
    // a negative length or one above kMaxFrameLength; an exception from the sink
    // propagates. After a throw the assembler is unusable until Reset.
    void Append(const uint8_t* data, size_t count, const FrameSink& onFrame);

    // Bytes waiting for the rest of their frame.
    size_t Buffered() const;
    void Reset();

private:
    engine::Bytes storage_;
    size_t readOffset_ = 0;
};

}  // namespace kelm::net
