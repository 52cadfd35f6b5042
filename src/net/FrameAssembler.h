#pragma once
// Splits a byte stream into length-prefixed frames (L:int32 big-endian, then L bytes).
// A partial frame waits for the next block; several frames in one block are handed out
// in order. Cost stays linear in the bytes received: frames are handed out straight from
// the block, and only the unfinished frame at its end is kept, each byte copied once.
// Like the wire rule, a length field alone (4 bytes) waits: L is read once 5 bytes are there.
#include <cstddef>
#include <cstdint>
#include <functional>

#include "engine/io/ByteStream.h"
#include "net/Frames.h"

namespace kelm::net {

class FrameAssembler {
public:
    // Called with the L bytes after each frame's length field; they are valid for the call only.
    using FrameSink = std::function<void(const uint8_t* frame, size_t length)>;

    // Appends a received block and hands out every complete frame. Throws FrameError for
    // a negative length or one above kMaxFrameLength; an exception from the sink
    // propagates. After a throw the assembler is unusable until Reset.
    void Append(const uint8_t* data, size_t count, const FrameSink& onFrame);

    // Bytes waiting for the rest of their frame.
    size_t Buffered() const;
    void Reset();

private:
    // The frame length at p, checked against the cap.
    static size_t FrameLength(const uint8_t* p);

    engine::Bytes storage_;  // the start of an unfinished frame
    bool broken_ = false;
};

}  // namespace kelm::net
