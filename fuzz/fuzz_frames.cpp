// Feeds arbitrary bytes to what reads a peer's data: reassembly and server-frame
// unpacking (whole and cut into blocks), the client-frame decoder, ByteBuffer's
// readers, and gzip inflate whole (libdeflate) against streamed (zlib), which must agree.
// Any crash, sanitizer report or broken invariant aborts.
//
// Input: byte 0 picks the block size, the rest is the received stream.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "core/Util.h"
#include "engine/io/ByteStream.h"
#include "engine/log/Log.h"
#include "net/ByteBuffer.h"
#include "net/FrameAssembler.h"
#include "net/Frames.h"

using kelm::engine::Bytes;
using namespace kelm::net;

namespace {

[[noreturn]] void Broken(const char* what) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
}

struct Outcome {
    std::vector<Message> messages;
    bool failed = false;
    size_t buffered = 0;
};

bool Same(const Message& a, const Message& b) {
    return a.PacketId == b.PacketId && a.ReqId == b.ReqId && a.MsgName == b.MsgName && a.Data == b.Data;
}

// The receive path of one connection, fed in blocks of `block` bytes.
Outcome Receive(const uint8_t* data, size_t size, size_t block) {
    Outcome out;
    FrameAssembler assembler;
    const auto unpack = [&](const uint8_t* frame, size_t length) {
        UnpackServerFrame(frame, length, [&](Message&& m) { out.messages.push_back(std::move(m)); });
    };
    try {
        for (size_t at = 0; at < size; at += block) assembler.Append(data + at, std::min(block, size - at), unpack);
        out.buffered = assembler.Buffered();
    } catch (const FrameError&) {
        out.failed = true;
    }
    return out;
}

// Re-encoding what was unpacked gives a frame that unpacks to the same messages.
void CheckRoundTrip(const std::vector<Message>& messages) {
    for (const Message& m : messages) {
        const Bytes frame = EncodeServerFrame(m.PacketId, {{m.ReqId, m.MsgName, m.Data}}, false);
        std::vector<Message> again;
        UnpackServerFrame(frame.data() + 4, frame.size() - 4, [&](Message&& x) { again.push_back(std::move(x)); });
        if (again.size() != 1 || !Same(again[0], m)) Broken("server frame round trip");
        const Bytes client = EncodeClientFrame(m.Data, m.MsgName, m.ReqId);
        const Message back = DecodeClientFrame(client.data() + 4, client.size() - 4);
        if (back.ReqId != m.ReqId || back.MsgName != m.MsgName || back.Data != m.Data)
            Broken("client frame round trip");
    }
}

// Every reader on the bytes, in an order the bytes choose; only the documented errors pass.
void ReadAll(const uint8_t* data, size_t size) {
    ByteBuffer b(Bytes(data, data + size));
    for (size_t step = 0; step < 64; ++step) {
        const int64_t before = b.stream->Position();
        try {
            switch (step % 11) {
                case 0:
                    b.ReadByte();
                    break;
                case 1:
                    b.ReadInt32();
                    break;
                case 2:
                    b.ReadShort();
                    break;
                case 3:
                    b.ReadUShort();
                    break;
                case 4:
                    b.ReadLong();
                    break;
                case 5:
                    b.ReadFloat();
                    break;
                case 6:
                    b.ReadDouble();
                    break;
                case 7:
                    b.ReadString();
                    break;
                case 8:
                    b.ReadBytes();
                    break;
                case 9:
                    b.ReadBytes(static_cast<int32_t>(size % 7));
                    break;
                default:
                    b.WriteShort(1);
                    break;
            }
        } catch (const kelm::engine::EndOfStreamException&) {
            if (b.stream->Position() != before) Broken("a failed read moved the position");
        } catch (const kelm::engine::IOException&) {
        } catch (const ByteBufferError&) {
        }
        if (b.stream->Position() > b.stream->Length()) Broken("position past the end");
        if (b.ToBytes().size() != size) Broken("a buffer over an array changed its length");
    }
}

// The bytes as a gzip payload: inflated whole and streamed, both refuse or both give the
// same bytes. The cap is small so that a bomb costs little.
void CheckInflateAgrees(const uint8_t* data, size_t size) {
    constexpr size_t kCap = 1 << 20;
    const std::span<const uint8_t> in(data, size);
    std::optional<Bytes> whole, streamed;
    try {
        whole = kelm::core::Util::UnzipBytes(in, kCap);
    } catch (const kelm::core::UtilError&) {
    }
    try {
        Bytes out;
        kelm::core::Util::UnzipChunks(
            in, [&](std::span<const uint8_t> piece) { out.insert(out.end(), piece.begin(), piece.end()); }, kCap);
        streamed = std::move(out);
    } catch (const kelm::core::UtilError&) {
    }
    if (whole.has_value() != streamed.has_value()) Broken(whole ? "only libdeflate inflates" : "only zlib inflates");
    if (whole && *whole != *streamed) Broken("libdeflate and zlib inflate to different bytes");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    kelm::engine::Log::SetSink([](kelm::engine::LogLevel, std::string_view) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const size_t block = 1 + data[0] % 64;
    const uint8_t* stream = data + 1;
    const size_t n = size - 1;

    const Outcome whole = Receive(stream, n, n == 0 ? 1 : n);
    const Outcome cut = Receive(stream, n, block);
    if (whole.failed != cut.failed || whole.buffered != cut.buffered || whole.messages.size() != cut.messages.size())
        Broken("the cut of the stream changed the outcome");
    for (size_t i = 0; i < whole.messages.size(); ++i)
        if (!Same(whole.messages[i], cut.messages[i])) Broken("the cut of the stream changed a message");
    CheckRoundTrip(whole.messages);

    try {
        DecodeClientFrame(stream, n);
    } catch (const FrameError&) {
    }
    ReadAll(stream, n);
    CheckInflateAgrees(stream, n);
    return 0;
}
