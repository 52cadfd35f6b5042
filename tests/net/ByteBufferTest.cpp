/*
 * Checks the byte layout that ByteBuffer writes and how it behaves at its limits. Numbers are
 * big-endian, strings carry a 2-byte count and byte arrays a 4-byte one. A default buffer grows as
 * it is written, while a buffer made over given bytes keeps their size. Both kinds read and write
 * through one stream position, so reading back needs either a new buffer over the bytes or a move
 * to the start. Most tests are tables of named lambdas run by one loop, and the failure tests also
 * check that bytes or position stay as they were.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "net/ByteBuffer.h"

using kelm::engine::Bytes;
using kelm::engine::EndOfStreamException;
using kelm::engine::IOException;
using kelm::net::ByteBuffer;
using kelm::net::ByteBufferError;

namespace {

// One row of the layout table: a write, the exact bytes it has to give and the matching read.
struct WriteCase {
    const char* name;
    std::function<void(ByteBuffer&)> write;
    Bytes expected;
    // Reads the value back from a new buffer over the bytes; false when it differs.
    std::function<bool(ByteBuffer&)> readBack;
};

TEST(ByteBuffer, WritesBigEndianAndReadsBack) {
    // Negative numbers are in two's complement, so -2 as a short is FF FE. For the double, -2.5 is
    // -1.25 * 2^1: the sign and the exponent 1 + 1023 give C00, and the fraction .25 gives the 4
    // that follows, hence C0 04. The NaN row compares bits, because a NaN is not equal even to
    // itself.
    const std::vector<WriteCase> cases = {
        {"WriteInt(1)",
         [](ByteBuffer& b) { b.WriteInt(1); },
         {0, 0, 0, 1},
         [](ByteBuffer& b) { return b.ReadInt32() == 1; }},
        {"WriteShort(-2)",
         [](ByteBuffer& b) { b.WriteShort(-2); },
         {0xFF, 0xFE},
         [](ByteBuffer& b) { return b.ReadShort() == -2; }},
        {"WriteFloat(1.0)",
         [](ByteBuffer& b) { b.WriteFloat(1.0f); },
         {0x3F, 0x80, 0, 0},
         [](ByteBuffer& b) { return b.ReadFloat() == 1.0f; }},
        {"WriteString(abc)",
         [](ByteBuffer& b) { b.WriteString("abc"); },
         {0, 3, 'a', 'b', 'c'},
         [](ByteBuffer& b) { return b.ReadString() == "abc"; }},
        {"WriteBytes(01 02 03)",
         [](ByteBuffer& b) {
             b.WriteBytes(Bytes{1, 2, 3});
         },
         {0, 0, 0, 3, 1, 2, 3},
         [](ByteBuffer& b) {
             return b.ReadBytes() == Bytes{1, 2, 3};
         }},
        {"WriteUInt(-1) reads back as -1",
         [](ByteBuffer& b) { b.WriteUInt(-1); },
         {0xFF, 0xFF, 0xFF, 0xFF},
         [](ByteBuffer& b) { return b.ReadInt32() == -1; }},
        {"WriteByte",
         [](ByteBuffer& b) { b.WriteByte(0xAB); },
         {0xAB},
         [](ByteBuffer& b) { return b.ReadByte() == 0xAB; }},
        {"WriteUShort",
         [](ByteBuffer& b) { b.WriteUShort(0xFFFE); },
         {0xFF, 0xFE},
         [](ByteBuffer& b) { return b.ReadUShort() == 0xFFFE; }},
        {"WriteLong(min)",
         [](ByteBuffer& b) { b.WriteLong(std::numeric_limits<int64_t>::min()); },
         {0x80, 0, 0, 0, 0, 0, 0, 0},
         [](ByteBuffer& b) { return b.ReadLong() == std::numeric_limits<int64_t>::min(); }},
        {"WriteLong(0x0102030405060708)",
         [](ByteBuffer& b) { b.WriteLong(0x0102030405060708); },
         {1, 2, 3, 4, 5, 6, 7, 8},
         [](ByteBuffer& b) { return b.ReadLong() == 0x0102030405060708; }},
        {"WriteDouble(-2.5)",
         [](ByteBuffer& b) { b.WriteDouble(-2.5); },
         {0xC0, 0x04, 0, 0, 0, 0, 0, 0},
         [](ByteBuffer& b) { return b.ReadDouble() == -2.5; }},
        {"WriteFloat(NaN) keeps its bits",
         [](ByteBuffer& b) { b.WriteFloat(std::bit_cast<float>(0x7FC00001u)); },
         {0x7F, 0xC0, 0x00, 0x01},
         [](ByteBuffer& b) { return std::bit_cast<uint32_t>(b.ReadFloat()) == 0x7FC00001u; }},
        {"WriteString(empty)",
         [](ByteBuffer& b) { b.WriteString(""); },
         {0, 0},
         [](ByteBuffer& b) { return b.ReadString().empty(); }},
        {"WriteString counts UTF-8 bytes",
         [](ByteBuffer& b) { b.WriteString("\xC3\xA9"); },
         {0, 2, 0xC3, 0xA9},
         [](ByteBuffer& b) { return b.ReadString() == "\xC3\xA9"; }},
        {"WriteRawBytes has no count",
         [](ByteBuffer& b) {
             b.WriteRawBytes(Bytes{9, 8});
         },
         {9, 8},
         [](ByteBuffer& b) {
             // Raw bytes carry no count, so the reader has to know the length from elsewhere.
             return b.ReadBytes(2) == Bytes{9, 8};
         }},
        {"WriteBytes(empty)",
         [](ByteBuffer& b) { b.WriteBytes(Bytes{}); },
         {0, 0, 0, 0},
         [](ByteBuffer& b) { return b.ReadBytes().empty(); }},
    };
    for (const auto& c : cases) {
        ByteBuffer out;
        c.write(out);
        const Bytes bytes = out.ToBytes();
        EXPECT_EQ(bytes, c.expected) << c.name;
        // Reads from a second buffer, because the position of the first one stands behind what it
        // has just written.
        ByteBuffer in(bytes);
        EXPECT_TRUE(c.readBack(in)) << c.name;
        // A read of the wrong width could still return the right value, for instance when the
        // bytes it misses are zero. Comparing the position with the length catches that.
        EXPECT_EQ(in.stream->Position(), in.stream->Length()) << c.name << ": the read takes exactly what was written";
    }
}

TEST(ByteBuffer, FixedWidthReadPastTheEndFailsAndKeepsThePosition) {
    struct Case {
        const char* name;
        // Bytes left after the first one is consumed, in each row one fewer than the read needs.
        size_t available;
        std::function<void(ByteBuffer&)> read;
    };
    const std::vector<Case> cases = {
        {"ReadByte", 0, [](ByteBuffer& b) { b.ReadByte(); }},
        {"ReadShort", 1, [](ByteBuffer& b) { b.ReadShort(); }},
        {"ReadUShort", 1, [](ByteBuffer& b) { b.ReadUShort(); }},
        {"ReadInt32", 3, [](ByteBuffer& b) { b.ReadInt32(); }},
        {"ReadFloat", 3, [](ByteBuffer& b) { b.ReadFloat(); }},
        {"ReadLong", 7, [](ByteBuffer& b) { b.ReadLong(); }},
        {"ReadDouble", 7, [](ByteBuffer& b) { b.ReadDouble(); }},
        {"ReadString count", 1, [](ByteBuffer& b) { b.ReadString(); }},
        {"ReadBytes count", 3, [](ByteBuffer& b) { b.ReadBytes(); }},
    };
    for (const auto& c : cases) {
        // For ReadInt32 this makes 4 bytes. The read below takes one and leaves 3, one short of an
        // int.
        Bytes data(c.available + 1, 0x11);
        ByteBuffer b(data);
        b.ReadByte();  // the position is not at 0
        EXPECT_THROW(c.read(b), EndOfStreamException) << c.name;
        // Starting from 1 tells a position that was kept from one that was reset to 0.
        EXPECT_EQ(b.stream->Position(), 1) << c.name;
        // Asking for 10 returns whatever remains, which shows that the failed read consumed
        // nothing.
        EXPECT_EQ(b.ReadBytes(10), Bytes(c.available, 0x11)) << c.name << ": the bytes are still there";
    }
}

TEST(ByteBuffer, CountedAndSizedReadsReturnWhatRemains) {
    struct Case {
        const char* name;
        Bytes data;
        std::function<Bytes(ByteBuffer&)> read;
        Bytes expected;
    };
    // Unlike the fixed-width reads, these do not throw when data runs short: a count of 10 with 3
    // bytes left gives those 3. The count itself still has to be there in full, as the test above
    // checks.
    const std::vector<Case> cases = {
        {"ReadBytes(10) with 3 left", {1, 2, 3}, [](ByteBuffer& b) { return b.ReadBytes(10); }, {1, 2, 3}},
        {"ReadBytes(0)", {1, 2, 3}, [](ByteBuffer& b) { return b.ReadBytes(0); }, {}},
        {"ReadBytes() count 10, 3 left",
         {0, 0, 0, 10, 1, 2, 3},
         [](ByteBuffer& b) { return b.ReadBytes(); },
         {1, 2, 3}},
        // A count from the data must not drive the allocation.
        {"ReadBytes() count 2^31-1", {0x7F, 0xFF, 0xFF, 0xFF, 4}, [](ByteBuffer& b) { return b.ReadBytes(); }, {4}},
        {"ReadString count 5, 2 left",
         {0, 5, 'h', 'i'},
         [](ByteBuffer& b) {
             // Turns the text into bytes so that string and array rows share one expected type.
             const std::string s = b.ReadString();
             return Bytes(s.begin(), s.end());
         },
         {'h', 'i'}},
        {"ReadString keeps bytes that are not UTF-8",
         {0, 2, 0xFF, 0xC3},
         [](ByteBuffer& b) {
             const std::string s = b.ReadString();
             return Bytes(s.begin(), s.end());
         },
         {0xFF, 0xC3}},
    };
    for (const auto& c : cases) {
        ByteBuffer b(c.data);
        EXPECT_EQ(c.read(b), c.expected) << c.name;
    }
}

TEST(ByteBuffer, NegativeCountsAndMissingArraysFail) {
    // The count FF FF FF FE is -2 when read as a signed int.
    ByteBuffer counted(Bytes{0xFF, 0xFF, 0xFF, 0xFE, 1, 2});
    EXPECT_THROW(counted.ReadBytes(), ByteBufferError);
    ByteBuffer sized(Bytes{1, 2});
    EXPECT_THROW(sized.ReadBytes(-1), ByteBufferError);
    // The negative length is refused before the stream is touched.
    EXPECT_EQ(sized.stream->Position(), 0);
    ByteBuffer out;
    // The cast selects the overload that takes a pointer, the one through which a missing array
    // can be passed.
    EXPECT_THROW(out.WriteBytes(static_cast<const Bytes*>(nullptr)), ByteBufferError);
    // The null check has to come before the count is written, or four stray bytes would be left
    // here.
    EXPECT_TRUE(out.ToBytes().empty());
}

TEST(ByteBuffer, WritingAndReadingShareOnePosition) {
    ByteBuffer b;
    // Leaves the position at 4, behind the int, so the read below finds nothing although the
    // buffer holds data.
    b.WriteInt(7);
    EXPECT_THROW(b.ReadInt32(), EndOfStreamException) << "the position stands at the end";
    // ToBytes gives the whole content wherever the position stands.
    EXPECT_EQ(b.ToBytes(), (Bytes{0, 0, 0, 7}));
    b.stream->SetPosition(0);
    EXPECT_EQ(b.ReadInt32(), 7);
}

TEST(ByteBuffer, OverAGivenArrayWritesInPlaceAndCannotGrow) {
    ByteBuffer b(Bytes{1, 2, 3, 4});
    // The read moves the position to 2, so the write after it replaces the last two bytes and
    // leaves the first two alone.
    EXPECT_EQ(b.ReadShort(), 0x0102);
    b.WriteShort(0x0909);
    EXPECT_EQ(b.ToBytes(), (Bytes{1, 2, 9, 9}));

    // Two bytes are left from here. The int needs 4, the string "a" 2 + 1, the empty array 4 for
    // its count and the raw bytes 3. The string's count alone would fit, so the full size has to
    // be checked before the count is written.
    b.stream->SetPosition(2);
    // Each of these would pass the end: it fails and writes nothing, not even a count.
    const std::vector<std::pair<const char*, std::function<void()>>> tooLong = {
        {"WriteInt", [&] { b.WriteInt(5); }},
        {"WriteString", [&] { b.WriteString("a"); }},
        {"WriteBytes", [&] { b.WriteBytes(Bytes{}); }},
        {"WriteRawBytes",
         [&] {
             b.WriteRawBytes(Bytes{1, 1, 1});
         }},
    };
    for (const auto& [name, write] : tooLong) {
        EXPECT_THROW(write(), IOException) << name;
        EXPECT_EQ(b.ToBytes(), (Bytes{1, 2, 9, 9})) << name;
        EXPECT_EQ(b.stream->Position(), 2) << name;
    }
    b.WriteString("");  // exactly fills the array
    EXPECT_EQ(b.ToBytes(), (Bytes{1, 2, 0, 0}));
    // The position now stands at the end, where a single byte is already too much.
    EXPECT_THROW(b.WriteByte(1), IOException);
}

TEST(ByteBuffer, WriteStringRefusesCountsItCannotExpress) {
    ByteBuffer fits;
    fits.WriteString(std::string(ByteBuffer::kMaxStringBytes, 'x'));
    const Bytes bytes = fits.ToBytes();
    ASSERT_EQ(bytes.size(), 2 + ByteBuffer::kMaxStringBytes);
    // Both count bytes are FF, so the longest string is 65535 bytes, the largest number that two
    // bytes can hold.
    EXPECT_EQ(bytes[0], 0xFF);
    EXPECT_EQ(bytes[1], 0xFF);

    ByteBuffer tooLong;
    // Gives the buffer some content, so that the last check shows both that the int survived and
    // that nothing was added.
    tooLong.WriteInt(1);
    // EXPECT_THROW cannot look at the message, so the exception is caught by hand; one of another
    // type would leave the test body and fail the test.
    try {
        tooLong.WriteString(std::string(65536, 'x'));
        ADD_FAILURE() << "65,536 bytes would wrap the count to 0";
    } catch (const ByteBufferError& e) {
        EXPECT_NE(std::string(e.what()).find("65536"), std::string::npos) << e.what();
    }
    EXPECT_EQ(tooLong.ToBytes(), (Bytes{0, 0, 0, 1})) << "nothing of the string is written";
}

TEST(ByteBuffer, EveryOperationFailsAfterClose) {
    ByteBuffer b;
    b.WriteInt(1);
    b.Close();
    // Close empties the three public fields, so code that uses them directly has to test them
    // first.
    EXPECT_FALSE(b.stream);
    EXPECT_FALSE(b.writer);
    EXPECT_FALSE(b.reader);
    const Bytes some{1};
    // A new ByteBuffer operation needs a row here, since the loop checks just what is listed.
    const std::vector<std::pair<const char*, std::function<void()>>> ops = {
        {"WriteByte", [&] { b.WriteByte(1); }},
        {"WriteInt", [&] { b.WriteInt(1); }},
        {"WriteUInt", [&] { b.WriteUInt(1); }},
        {"WriteShort", [&] { b.WriteShort(1); }},
        {"WriteUShort", [&] { b.WriteUShort(1); }},
        {"WriteLong", [&] { b.WriteLong(1); }},
        {"WriteFloat", [&] { b.WriteFloat(1); }},
        {"WriteDouble", [&] { b.WriteDouble(1); }},
        {"WriteString", [&] { b.WriteString("a"); }},
        {"WriteRawBytes", [&] { b.WriteRawBytes(some); }},
        {"WriteBytes", [&] { b.WriteBytes(some); }},
        {"ReadByte", [&] { b.ReadByte(); }},
        {"ReadInt32", [&] { b.ReadInt32(); }},
        {"ReadShort", [&] { b.ReadShort(); }},
        {"ReadUShort", [&] { b.ReadUShort(); }},
        {"ReadLong", [&] { b.ReadLong(); }},
        {"ReadFloat", [&] { b.ReadFloat(); }},
        {"ReadDouble", [&] { b.ReadDouble(); }},
        {"ReadString", [&] { b.ReadString(); }},
        {"ReadBytes()", [&] { b.ReadBytes(); }},
        {"ReadBytes(len)", [&] { b.ReadBytes(1); }},
        {"ToBytes", [&] { b.ToBytes(); }},
        {"Flush", [&] { b.Flush(); }},
    };
    for (const auto& [name, op] : ops) {
        try {
            op();
            ADD_FAILURE() << name << " ran on a closed buffer";
        } catch (const ByteBufferError& e) {
            // The wording matters: ReadInt32 would also fail at the end of an open buffer, so the
            // message has to show that closing was the cause.
            EXPECT_NE(std::string(e.what()).find("closed"), std::string::npos) << name << ": " << e.what();
        }
    }
    b.Close();  // a second close does nothing
}

TEST(ByteBuffer, AWriterKeptPastCloseIsClosedToo) {
    ByteBuffer b;
    // These copies stay usable as handles after Close has emptied the buffer's own fields, so
    // Close has to shut the writer and reader themselves and not just let go of them.
    auto writer = b.writer;
    auto reader = b.reader;
    b.Close();
    const uint8_t one = 1;
    EXPECT_THROW(writer->Write(&one, 1), IOException);
    EXPECT_THROW(reader->ReadByte(), IOException);
}

}  // namespace
