#include "net/Frames.h"

#include <algorithm>
#include <limits>
#include <string_view>
#include <utility>

#include "core/Util.h"
#include "net/ByteBuffer.h"

namespace kelm::net {

using engine::Bytes;

namespace {

// Fixed fields of a client frame or sub-message after its length: reqId and name count.
constexpr size_t kNamedHeader = 6;

// Length field, reqId, name, body: the layout of a client frame and of a sub-message.
void WriteNamed(ByteBuffer& out, int32_t reqId, const std::string& name, const Bytes& body) {
    if (name.size() > ByteBuffer::kMaxStringBytes)
        throw ByteBufferError("message name of " + std::to_string(name.size()) +
                              " bytes does not fit its 2-byte count");
    const size_t length = kNamedHeader + name.size() + body.size();
    if (length > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
        throw ByteBufferError("message of " + std::to_string(length) + " bytes does not fit its 4-byte length");
    out.WriteInt(static_cast<int32_t>(length));
    out.WriteInt(reqId);
    out.WriteString(name);
    out.WriteRawBytes(body);
}

// The bytes after a named record's length field, checked against that length.
Message ReadNamed(const uint8_t* p, size_t length, int32_t packetId, const char* what) {
    if (length < kNamedHeader)
        throw FrameError(std::string(what) + " of " + std::to_string(length) +
                         " bytes is shorter than its 6 fixed bytes");
    const int32_t reqId = LoadInt32(p);
    const size_t n = LoadUInt16(p + 4);
    if (n > length - kNamedHeader)
        throw FrameError(std::string(what) + ": name of " + std::to_string(n) + " bytes overruns its " +
                         std::to_string(length) + " bytes");
    const uint8_t* name = p + kNamedHeader;
    Bytes body;
    AppendBytes(body, name + n, length - kNamedHeader - n);
    return Message(packetId, std::string(reinterpret_cast<const char*>(name), n), reqId, std::move(body));
}

}  // namespace

void AppendBytes(Bytes& out, const uint8_t* data, size_t count) {
    constexpr size_t kPiece = 2048;
    if (count == 0) return;
    if (out.capacity() - out.size() < count) out.reserve(std::max(out.size() + count, out.capacity() * 2));
    for (size_t at = 0; at < count; at += kPiece) {
        const size_t n = std::min(kPiece, count - at);
        out.insert(out.end(), data + at, data + at + n);
    }
}

Bytes EncodeClientFrame(const Bytes& body, const std::string& msgName, int32_t reqId) {
    ByteBuffer out;
    WriteNamed(out, reqId, msgName, body);
    return out.ToBytes();
}

Message DecodeClientFrame(const uint8_t* frame, size_t length) {
    if (!frame && length > 0) throw FrameError("client frame: no bytes");
    return ReadNamed(frame, length, 0, "client frame");
}

Bytes EncodeServerFrame(int32_t packetId, const std::vector<SubMessage>& subs, bool gzip) {
    ByteBuffer payload;
    payload.WriteInt(packetId);
    for (const SubMessage& s : subs) WriteNamed(payload, s.reqId, s.name, s.body);
    Bytes bytes = payload.ToBytes();
    if (gzip) bytes = core::Util::Zip(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    if (bytes.size() >= static_cast<size_t>(std::numeric_limits<int32_t>::max()))
        throw ByteBufferError("server frame payload of " + std::to_string(bytes.size()) + " bytes does not fit");
    ByteBuffer frame;
    frame.WriteInt(static_cast<int32_t>(bytes.size() + 1));
    frame.WriteByte(gzip ? 1 : 0);
    frame.WriteRawBytes(bytes);
    return frame.ToBytes();
}

void UnpackServerFrame(const uint8_t* frame, size_t length, const MessageSink& sink) {
    if (length < 1 || !frame) throw FrameError("server frame of " + std::to_string(length) + " bytes has no flag");
    const uint8_t* p = frame + 1;
    size_t n = length - 1;
    Bytes inflated;
    if (frame[0] == 1) {
        try {
            inflated = core::Util::UnzipBytes({p, n}, static_cast<size_t>(kMaxFrameLength));
        } catch (const core::UtilError& e) {
            throw FrameError(std::string("server frame: ") + e.what());
        }
        p = inflated.data();
        n = inflated.size();
    }
    if (n < 4) throw FrameError("server frame payload of " + std::to_string(n) + " bytes has no packet id");
    const int32_t packetId = LoadInt32(p);
    size_t at = 4;
    while (at < n) {
        const size_t left = n - at;
        if (left < 4) throw FrameError("server frame: " + std::to_string(left) + " bytes after the last sub-message");
        const int32_t s = LoadInt32(p + at);
        if (s < 0 || static_cast<size_t>(s) > left - 4)
            throw FrameError("server frame: sub-message length " + std::to_string(s) + " overruns the " +
                             std::to_string(left - 4) + " bytes left in the payload");
        sink(ReadNamed(p + at + 4, static_cast<size_t>(s), packetId, "sub-message"));
        at += 4 + static_cast<size_t>(s);
    }
}

}  // namespace kelm::net
