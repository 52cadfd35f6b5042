/*
 * Tests the framing on both sides of a connection. Client frames are encoded and decoded directly.
 * Server bytes go through FrameAssembler, which cuts arriving blocks into frames by their 4-byte
 * length, and then through UnpackServerFrame, which turns a frame into messages. A server frame
 * holds a flag, a packet id and a run of sub-messages, with the part after the flag gzipped when
 * the flag is 1. Messages unpacked before an error are kept, but the assembler then refuses
 * further input until Reset.
 */
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "core/Util.h"
#include "net/ByteBuffer.h"
#include "net/FrameAssembler.h"
#include "net/Frames.h"

using kelm::engine::Bytes;
using namespace kelm::net;

namespace {

// Returns the bytes that write puts into a new buffer, so a test can spell out a frame field by
// field.
Bytes Build(const std::function<void(ByteBuffer&)>& write) {
    ByteBuffer b;
    write(b);
    return b.ToBytes();
}

Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// A raw server frame around a payload given byte by byte.
Bytes ServerFrame(uint8_t flag, const Bytes& payload) {
    return Build([&](ByteBuffer& b) {
        // The length counts the flag and the payload but not its own 4 bytes, hence the + 1.
        b.WriteInt(static_cast<int32_t>(payload.size() + 1));
        b.WriteByte(flag);
        b.WriteRawBytes(payload);
    });
}

// One connection's receive side: reassembly feeding the unpacker, as the socket client does.
struct Receiver {
    // Keeps the bytes of an unfinished frame from one Feed to the next.
    FrameAssembler assembler;
    // Grows over the receiver's whole life; resetting the assembler does not clear it.
    std::vector<Message> messages;

    // Unpacking runs inside Append, and messages are stored one at a time. When a later frame or
    // sub-message throws, the error leaves through Feed and the earlier messages are still there.
    void Feed(const Bytes& block) {
        assembler.Append(block.data(), block.size(), [this](const uint8_t* frame, size_t length) {
            UnpackServerFrame(frame, length, [this](Message&& m) { messages.push_back(std::move(m)); });
        });
    }
    // Feeds the stream in blocks cut at the given sizes (the rest in one last block).
    void FeedIn(const Bytes& stream, const std::vector<size_t>& sizes) {
        size_t at = 0;
        for (size_t n : sizes) {
            Feed(Bytes(stream.begin() + static_cast<ptrdiff_t>(at), stream.begin() + static_cast<ptrdiff_t>(at + n)));
            at += n;
        }
        if (at < stream.size()) Feed(Bytes(stream.begin() + static_cast<ptrdiff_t>(at), stream.end()));
    }
};

TEST(Frames, ClientFrameLayout) {
    const Bytes body = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    const Bytes frame = EncodeClientFrame(body, "login", 3);
    // The length 0x15 is 21: 4 for the request id, 2 for the name's count, 5 for "login" and 10
    // for the body.
    const Bytes expected = Concat({{0, 0, 0, 0x15, 0, 0, 0, 3, 0, 5}, {'l', 'o', 'g', 'i', 'n'}, body});
    EXPECT_EQ(frame, expected);
    ASSERT_EQ(frame.size(), 25u);

    // The decoder expects a frame without its length field, so the first 4 bytes are skipped.
    const Message m = DecodeClientFrame(frame.data() + 4, frame.size() - 4);
    EXPECT_EQ(m.ReqId, 3);
    EXPECT_EQ(m.MsgName, "login");
    EXPECT_EQ(m.Data, body);
    // Client frames carry no packet id, so the field stays 0.
    EXPECT_EQ(m.PacketId, 0);

    // The smallest frame has length 6, the request id and the name's count. The id -1 goes out as
    // four FF bytes.
    EXPECT_EQ(EncodeClientFrame({}, "", -1), (Bytes{0, 0, 0, 6, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0}))
        << "empty body and name";
    EXPECT_THROW(EncodeClientFrame({}, std::string(65536, 'n'), 1), ByteBufferError);
}

TEST(Frames, MalformedClientFramesAreRefused) {
    // A client frame needs 6 bytes before its name: the first row has 5, and the second announces
    // a name of 3 bytes with 2 left.
    const std::vector<std::pair<const char*, Bytes>> cases = {
        {"shorter than its fixed fields", {0, 0, 0, 1, 0}},
        {"name overruns the frame", {0, 0, 0, 1, 0, 3, 'a', 'b'}},
    };
    for (const auto& [name, bytes] : cases)
        EXPECT_THROW(DecodeClientFrame(bytes.data(), bytes.size()), FrameError) << name;
}

TEST(Frames, ServerFramesUnpackIntoMessagesInOrder) {
    const std::vector<SubMessage> two = {{7, "a.one", {1, 2}}, {8, "b.two", {}}};
    struct Case {
        const char* name;
        Bytes frame;
        std::vector<SubMessage> expected;
        int32_t packetId;
    };
    // The last row spells out packet id 1, a sub-message length of 6, request id 4 and an empty
    // name. That length covers the request id and the name's count but not itself.
    const std::vector<Case> cases = {
        {"flag 0, only a packet id", ServerFrame(0, {0, 0, 0, 42}), {}, 42},
        {"flag 1, two sub-messages", EncodeServerFrame(99, two, true), two, 99},
        {"flag 0, two sub-messages", EncodeServerFrame(-5, two, false), two, -5},
        {"any flag but 1 is a plain payload",
         ServerFrame(2, {0, 0, 0, 1, 0, 0, 0, 6, 0, 0, 0, 4, 0, 0}),
         {{4, "", {}}},
         1},
    };
    for (const auto& c : cases) {
        Receiver r;
        r.Feed(c.frame);
        ASSERT_EQ(r.messages.size(), c.expected.size()) << c.name;
        for (size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_EQ(r.messages[i].PacketId, c.packetId) << c.name;
            EXPECT_EQ(r.messages[i].ReqId, c.expected[i].reqId) << c.name;
            EXPECT_EQ(r.messages[i].MsgName, c.expected[i].name) << c.name;
            EXPECT_EQ(r.messages[i].Data, c.expected[i].body) << c.name;
        }
        EXPECT_EQ(r.assembler.Buffered(), 0u) << c.name;
    }
}

TEST(Frames, ReassemblyWaitsForWholeFrames) {
    // 33 bytes: length 29, flag, packet id, one sub-message of 4 + 6 + 4 + 4 bytes.
    const Bytes frame = EncodeServerFrame(1, {{2, "ping", {9, 9, 9, 9, 9, 9, 9, 9, 9, 9}}}, false);
    // The cuts below rest on this size: 4 for the length, 1 for the flag, 4 for the packet id and
    // 24 for the sub-message, whose length, request id, name count, name and body take 4, 4, 2, 4
    // and 10.
    ASSERT_EQ(frame.size(), 33u);
    const Bytes second = EncodeServerFrame(2, {{3, "x", {}}}, false);
    const Bytes three = Concat({frame, second, EncodeServerFrame(3, {{4, "y", {}}}, false)});
    const size_t twoFrames = frame.size() + second.size();

    struct Step {
        Bytes block;
        size_t messages;  // in total, after this block
        // Bytes the assembler still holds after this block; 0 means that it ended on a frame
        // boundary.
        size_t buffered;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    const std::vector<Case> cases = {
        {"3 then 30 bytes",
         {{Bytes(frame.begin(), frame.begin() + 3), 0, 3}, {Bytes(frame.begin() + 3, frame.end()), 1, 0}}},
        {"two frames and 2 bytes of a third",
         {{Bytes(three.begin(), three.begin() + static_cast<ptrdiff_t>(twoFrames + 2)), 2, 2}}},
        {"a length alone waits",
         {{Bytes(frame.begin(), frame.begin() + 4), 0, 4}, {Bytes(frame.begin() + 4, frame.end()), 1, 0}}},
        {"a length and the flag wait", {{Bytes(frame.begin(), frame.begin() + 5), 0, 5}}},
        {"all but the last byte",
         {{Bytes(frame.begin(), frame.end() - 1), 0, 32}, {Bytes(frame.end() - 1, frame.end()), 1, 0}}},
    };
    for (const auto& c : cases) {
        // One receiver serves all steps of a case, because a step continues the stream where the
        // last one stopped.
        Receiver r;
        for (size_t i = 0; i < c.steps.size(); ++i) {
            r.Feed(c.steps[i].block);
            EXPECT_EQ(r.messages.size(), c.steps[i].messages) << c.name << ", block " << i;
            EXPECT_EQ(r.assembler.Buffered(), c.steps[i].buffered) << c.name << ", block " << i;
        }
    }
}

TEST(Frames, AnyCutOfTheStreamGivesTheSameFrames) {
    // Frames of many sizes, empty ones included: a length alone of 0 must still wait.
    std::mt19937 rng(7);
    std::vector<Bytes> frames;
    Bytes stream;
    for (int i = 0; i < 40; ++i) {
        // About a third of the bodies are forced to be empty; the others get 0 to 39 bytes.
        Bytes body(rng() % 3 == 0 ? 0 : rng() % 40);
        for (auto& b : body) b = static_cast<uint8_t>(rng());
        frames.push_back(body);
        // The assembler looks at the length alone, so these bodies need no flag or packet id.
        const Bytes framed = Build([&](ByteBuffer& b) {
            b.WriteInt(static_cast<int32_t>(body.size()));
            b.WriteRawBytes(body);
        });
        stream.insert(stream.end(), framed.begin(), framed.end());
    }
    // The small sizes cut inside, at and just behind the 4-byte length field; the last one hands
    // over the stream in a single block.
    for (size_t blockSize :
         {size_t{1}, size_t{2}, size_t{3}, size_t{4}, size_t{5}, size_t{7}, size_t{64}, stream.size()}) {
        FrameAssembler a;
        std::vector<Bytes> got;
        for (size_t at = 0; at < stream.size(); at += blockSize) {
            const size_t n = std::min(blockSize, stream.size() - at);
            // Copies the frame inside the sink, so the comparison below does not depend on the
            // pointer after Append returns.
            a.Append(stream.data() + at, n, [&](const uint8_t* f, size_t len) { got.emplace_back(f, f + len); });
        }
        // The last frame is empty: its length field alone waits for a fifth byte.
        const bool lastEmpty = frames.back().empty();
        // With an empty last frame 39 of the 40 frames arrive and its 4 length bytes stay
        // buffered; otherwise all 40 arrive and nothing is left.
        const size_t handed = frames.size() - (lastEmpty ? 1 : 0);
        ASSERT_EQ(got.size(), handed) << "blocks of " << blockSize;
        for (size_t i = 0; i < handed; ++i)
            EXPECT_EQ(got[i], frames[i]) << "blocks of " << blockSize << ", frame " << i;
        EXPECT_EQ(a.Buffered(), lastEmpty ? 4u : 0u) << "blocks of " << blockSize;
    }
}

TEST(Frames, EmptyFrameAtTheEndOfAStoredLengthIsHandedOnTheNextByte) {
    FrameAssembler a;
    std::vector<size_t> lengths;
    const auto sink = [&](const uint8_t*, size_t len) { lengths.push_back(len); };
    const Bytes zero = {0, 0, 0, 0};
    a.Append(zero.data(), zero.size(), sink);
    EXPECT_TRUE(lengths.empty());
    // The first byte releases the waiting empty frame and also begins the next one, whose length
    // is 1 and whose content is AA. The sink therefore sees the lengths 0 and 1, in that order.
    const Bytes next = {0, 0, 0, 1, 0xAA};
    a.Append(next.data(), next.size(), sink);
    EXPECT_EQ(lengths, (std::vector<size_t>{0, 1}));
    EXPECT_EQ(a.Buffered(), 0u);
}

// Writes s as the length without checking it against rest, so a test can announce a length that
// does not fit the bytes.
Bytes SubMessageBytes(int32_t s, int32_t reqId, const Bytes& rest) {
    return Build([&](ByteBuffer& b) {
        b.WriteInt(s);
        b.WriteInt(reqId);
        b.WriteRawBytes(rest);
    });
}

TEST(Frames, MalformedServerFramesEndTheBlockAndKeepEarlierMessages) {
    const Bytes good = EncodeServerFrame(1, {{1, "ok", {5}}}, false);
    const Bytes goodSub = SubMessageBytes(8, 2, {0, 1, 'n', 7});  // reqId 2, name "n", body 07
    const Bytes packet = {0, 0, 0, 3};
    struct Case {
        const char* name;
        Bytes stream;
        // Messages that have to arrive before the damage, from a good frame or a good sub-message
        // ahead of it.
        size_t messagesBefore;
    };
    // The first length is 16 MiB plus 1 and the second is -2. In the row with the empty frame, the
    // good frame behind it supplies the byte that releases it, but must not be unpacked itself. A
    // sub-message needs a length of at least 6, so 5 is refused, and 6 leaves no room for a name
    // of 1 byte. The last row fails before a single sub-message can be read, hence 0.
    const std::vector<Case> cases = {
        {"frame length above 16 MiB", Concat({good, {0x01, 0x00, 0x00, 0x01, 0}}), 1},
        {"negative frame length", Concat({good, {0xFF, 0xFF, 0xFF, 0xFE, 0}}), 1},
        {"frame of 0 bytes has no flag", Concat({good, {0, 0, 0, 0}, good}), 1},
        {"payload shorter than its packet id", Concat({good, ServerFrame(0, {0, 0, 1})}), 1},
        {"sub-message shorter than its fixed fields",
         ServerFrame(0, Concat({packet, goodSub, SubMessageBytes(5, 0, {0})})), 1},
        {"negative sub-message length", ServerFrame(0, Concat({packet, goodSub, SubMessageBytes(-1, 0, {0, 0})})), 1},
        {"sub-message overruns the payload", ServerFrame(0, Concat({packet, goodSub, SubMessageBytes(20, 0, {0, 0})})),
         1},
        {"name overruns the sub-message", ServerFrame(0, Concat({packet, goodSub, SubMessageBytes(6, 0, {0, 1})})), 1},
        {"trailing bytes after the last sub-message", ServerFrame(0, Concat({packet, goodSub, {0, 0}})), 1},
        {"damaged gzip member", Concat({good, ServerFrame(1, {0x1F, 0x8B, 8, 0, 1, 2, 3})}), 1},
        {"gzip payload that is not gzip", ServerFrame(1, packet), 0},
    };
    for (const auto& c : cases) {
        Receiver r;
        EXPECT_THROW(r.Feed(c.stream), FrameError) << c.name;
        EXPECT_EQ(r.messages.size(), c.messagesBefore) << c.name;
        // The stream is broken: nothing more is read until the connection starts anew.
        EXPECT_THROW(r.Feed(good), FrameError) << c.name;
        EXPECT_EQ(r.messages.size(), c.messagesBefore) << c.name;
        // A reset drops the broken state and leftover bytes but not the stored messages, so one
        // more good frame raises the count by one.
        r.assembler.Reset();
        r.Feed(good);
        EXPECT_EQ(r.messages.size(), c.messagesBefore + 1) << c.name;
    }
}

TEST(Frames, LengthsUpToTheCapWait) {
    Receiver r;
    // The announced length is 16,777,216, and the receiver keeps the 5 bytes and waits for the
    // rest.
    r.Feed(Bytes{0x01, 0x00, 0x00, 0x00, 0});
    EXPECT_EQ(r.assembler.Buffered(), 5u) << "16 MiB exactly is allowed";
    Receiver over;
    EXPECT_THROW(over.Feed(Bytes{0x01, 0x00, 0x00, 0x01, 0}), FrameError);
}

TEST(Frames, InflatedPayloadsAreCapped) {
    // Zeros compress to a tiny part of their size, so the frame itself stays well below the limit.
    // Just the inflated size, one byte over it, can be the reason for refusal.
    const std::string big(static_cast<size_t>(kMaxFrameLength) + 1, '\0');
    Receiver r;
    EXPECT_THROW(r.Feed(ServerFrame(1, kelm::core::Util::Zip(big))), FrameError);
    EXPECT_TRUE(r.messages.empty());
}

TEST(Frames, SinkErrorsPropagateAndBreakTheStream) {
    const Bytes two = Concat({EncodeServerFrame(1, {}, false), EncodeServerFrame(2, {}, false)});
    FrameAssembler a;
    int calls = 0;
    EXPECT_THROW(a.Append(two.data(), two.size(),
                          [&](const uint8_t*, size_t) {
                              ++calls;
                              throw std::runtime_error("sink");
                          }),
                 std::runtime_error);
    // The second frame was already in the same block, yet it is not handed out once the sink has
    // thrown.
    EXPECT_EQ(calls, 1);
    // This sink would accept the frames, so the error comes from the state left by the first call.
    EXPECT_THROW(a.Append(two.data(), two.size(), [](const uint8_t*, size_t) {}), FrameError);
}

}  // namespace
