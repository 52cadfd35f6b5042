#pragma once
// The two frame formats of the socket protocol. All numbers big-endian.
//
// Client frame:  L:int32 (bytes after it) | reqId:int32 | n:uint16 | name[n] | body
// Server frame:  L:int32 | flag:uint8 (1 = gzip member follows) | payload[L-1]
// Payload:       packetId:int32 | sub-message*   (sub-message has the client frame's layout)
#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/io/ByteStream.h"
#include "net/Message.h"

namespace kelm::net {

// Largest frame length (and inflated payload) accepted from a peer.
inline constexpr int32_t kMaxFrameLength = 16 * 1024 * 1024;

// Malformed bytes from a peer: the block's handling ends and the connection closes.
class FrameError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

using MessageSink = std::function<void(Message&&)>;

// Appends count bytes to out. Frame bytes land at any alignment, and on some x86 CPUs the
// C library's path for large copies runs several times slower when source and destination
// are misaligned to each other, so large copies go in pieces below that path's threshold.
void AppendBytes(engine::Bytes& out, const uint8_t* data, size_t count);

// One whole client frame (length field included).
engine::Bytes EncodeClientFrame(const engine::Bytes& body, const std::string& msgName, int32_t reqId);

// Decodes the bytes after a client frame's length field (reqId, name, body); PacketId is 0.
Message DecodeClientFrame(const uint8_t* frame, size_t length);

struct SubMessage {
    int32_t reqId = 0;
    std::string name;
    engine::Bytes body;
};

// One whole server frame (length field included); gzip compresses the payload.
engine::Bytes EncodeServerFrame(int32_t packetId, const std::vector<SubMessage>& subs, bool gzip);

// Unpacks the bytes after a server frame's length field (flag and payload) and hands one
// Message per sub-message to sink, in order. Throws FrameError on malformed bytes; the
// messages handed out before the fault stay handed out.
void UnpackServerFrame(const uint8_t* frame, size_t length, const MessageSink& sink);

}  // namespace kelm::net
