// ByteBuffer as scripts use it.
#include <gtest/gtest.h>

#include <string>

#include "engine/lua/LuaClass.h"
#include "engine/lua/LuaEnv.h"
#include "engine/lua/LuaTestHelpers.h"
#include "net/NetExports.h"

using kelm::test::ErrorOf;
using kelm::test::FirstResult;

namespace {

// Holds a Lua environment of its own for each test, so globals and buffers from one test cannot
// reach another.
class ByteBufferLuaTest : public ::testing::Test {
protected:
    // Members are initialised before the constructor body runs, so env is ready here although it
    // is declared further down.
    ByteBufferLuaTest() { kelm::net::RegisterByteBufferExports(env); }

    // Returns the chunk's first result as raw bytes. Lua strings carry their length, so zero bytes
    // survive the trip.
    std::string Bytes(const std::string& code) { return FirstResult(env, code).AsString(); }

    kelm::engine::lua::LuaEnv env;
};

TEST_F(ByteBufferLuaTest, WritesGiveTheWireBytes) {
    // Expected values with zero bytes are given a length, because building a std::string from a
    // plain literal stops at the first zero. The 11 bytes of FF are 1 + 2 + 8, for the byte, the
    // short and the long.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"b:WriteInt(1)", std::string("\0\0\0\1", 4)},
        {"b:WriteShort(-2)", "\xFF\xFE"},
        {"b:WriteFloat(1.0)", std::string("\x3F\x80\0\0", 4)},
        {"b:WriteFloat(1)", std::string("\x3F\x80\0\0", 4)},
        {"b:WriteString('abc')", std::string("\0\3abc", 5)},
        {"b:WriteBytes('\\1\\2\\3')", std::string("\0\0\0\3\1\2\3", 7)},
        {"b:WriteUInt(-1)", "\xFF\xFF\xFF\xFF"},
        {"b:WriteByte(255) b:WriteUShort(65535) b:WriteLong(-1)", std::string(11, '\xFF')},
        {"b:WriteDouble(1.0) b:WriteRawBytes('z')", std::string("\x3F\xF0\0\0\0\0\0\0z", 9)},
    };
    for (const auto& [write, expected] : cases)
        EXPECT_EQ(Bytes("local b = ByteBuffer() " + write + " return b:ToBytes()"), expected) << write;
}

TEST_F(ByteBufferLuaTest, ScriptsCutTheStreamShortButCannotGrowABufferOverBytes) {
    // 258 is 00 00 01 02 on the wire, so cutting the stream to 2 bytes leaves the two leading
    // zeros.
    EXPECT_EQ(Bytes("local b = ByteBuffer() b:WriteInt(258) b.stream:SetLength(2) return b:ToBytes()"),
              std::string("\0\0", 2));
    EXPECT_FALSE(ErrorOf(env, "ByteBuffer('ab').stream:SetLength(3)").empty());
}

TEST_F(ByteBufferLuaTest, ReadsBackThroughANewBufferOrAMovedPosition) {
    auto r = env.DoString(R"(
        local b = ByteBuffer.Create()
        b:WriteInt(-7) b:WriteString("名字") b:WriteBytes("\0\1") b:WriteDouble(0.5) b:WriteUInt(-1)
        local length = b.stream.Length
        local c = ByteBuffer(b:ToBytes())
        local first = {c:ReadInt32(), c:ReadString(), c:ReadBytes(), c:ReadDouble(), c:ReadInt32()}
        b.stream.Position = 0
        local again = b:ReadInt32()
        return length, first[1], first[2], first[3], first[4], first[5], again, b.stream.Position
    )");
    ASSERT_EQ(r.size(), 8u);
    // In writing order: the int, the string's count and its two 3-byte characters, the byte
    // array's count and its 2 bytes, the double and the unsigned int, 30 bytes in all.
    EXPECT_EQ(r[0].AsInteger(), 4 + 2 + 6 + 4 + 2 + 8 + 4);
    EXPECT_EQ(r[1].AsInteger(), -7);
    EXPECT_EQ(r[2].AsString(), "名字");
    EXPECT_EQ(r[3].AsString(), std::string("\0\1", 2));
    EXPECT_EQ(r[4].AsNumber(), 0.5);
    EXPECT_EQ(r[5].AsInteger(), -1);
    EXPECT_EQ(r[6].AsInteger(), -7);
    // Rereading the first int from position 0 moves the shared position to 4.
    EXPECT_EQ(r[7].AsInteger(), 4);
    EXPECT_EQ(Bytes("return ByteBuffer('abcdef'):ReadBytes(4)"), "abcd");
    EXPECT_EQ(Bytes("local b = ByteBuffer('ab') return b:ReadBytes(10)"), "ab");
}

TEST_F(ByteBufferLuaTest, FailuresAreLuaErrors) {
    // WriteUInt takes a signed 32-bit value: -1 is accepted and gives four FF bytes, while
    // 4294967295 is out of range. An omitted argument has to fail in the same way as an explicit
    // nil.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"ByteBuffer():ReadInt32()", "ByteBuffer.ReadInt32"},
        {"ByteBuffer('abc'):ReadBytes(-1)", "negative"},
        {"ByteBuffer():WriteBytes(nil)", "missing"},
        {"ByteBuffer():WriteBytes()", "missing"},
        {"ByteBuffer():WriteByte(256)", "out of range"},
        {"ByteBuffer():WriteUInt(4294967295)", "out of range"},
        {"ByteBuffer():WriteString(string.rep('x', 65536))", "65536"},
        {"ByteBuffer('ab'):WriteInt(1)", "cannot grow"},
        {"ByteBuffer().stream.Position = -1", "negative"},
        {"local b = ByteBuffer() b:Close() b:WriteInt(1)", "closed"},
        {"local b = ByteBuffer() b:Close() b:ToBytes()", "closed"},
    };
    for (const auto& [code, fragment] : cases) {
        const std::string error = ErrorOf(env, code);
        EXPECT_NE(error.find(fragment), std::string::npos) << code << " -> " << error;
    }
}

TEST_F(ByteBufferLuaTest, FieldsAreReadAndWritten) {
    // Replacing the stream alone would not redirect reads, so the script hands over the reader as
    // well. The four bytes 0, 0, 0, 9 then come back as the int 9.
    auto r = env.DoString(R"(
        local b = ByteBuffer()
        local had = b.stream ~= nil and b.writer ~= nil and b.reader ~= nil
        b:Close()
        local cleared = b.stream == nil and b.writer == nil and b.reader == nil
        -- A buffer given another's fields reads that one's bytes.
        local source = ByteBuffer('\0\0\0\9')
        local other = ByteBuffer()
        other.stream = source.stream
        other.reader = source.reader
        return had, cleared, other:ReadInt32()
    )");
    ASSERT_EQ(r.size(), 3u);
    EXPECT_TRUE(r[0].AsBool());
    EXPECT_TRUE(r[1].AsBool());
    EXPECT_EQ(r[2].AsInteger(), 9);
}

}  // namespace
