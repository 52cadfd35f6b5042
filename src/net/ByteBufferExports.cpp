#include <memory>
#include <optional>
#include <utility>

#include "engine/io/ByteStream.h"
#include "engine/lua/LuaClass.h"
#include "engine/lua/LuaEnv.h"
#include "net/ByteBuffer.h"
#include "net/NetExports.h"

namespace kelm::net {

using engine::Bytes;
using engine::lua::IsClassExported;
using engine::lua::LuaClass;

namespace {

// The host stream types behind ByteBuffer's fields, unless the engine exports them already.
void RegisterStreams(engine::lua::LuaEnv& env) {
    using engine::MemoryStream;
    if (!IsClassExported<MemoryStream>(env)) {
        LuaClass<MemoryStream>(env, "MemoryStream")
            .Property(
                "Position", [](MemoryStream& s) { return s.Position(); },
                [](MemoryStream& s, int64_t position) { s.SetPosition(position); })
            .Property("Length", [](MemoryStream& s) { return s.Length(); })
            .Method("SetLength", [](MemoryStream& s, int64_t length) { s.SetLength(length); });
    }
    if (!IsClassExported<engine::BinaryWriter>(env)) LuaClass<engine::BinaryWriter>(env, "BinaryWriter");
    if (!IsClassExported<engine::BinaryReader>(env)) LuaClass<engine::BinaryReader>(env, "BinaryReader");
}

}  // namespace

void RegisterByteBufferExports(engine::lua::LuaEnv& env) {
    RegisterStreams(env);
    LuaClass<ByteBuffer>(env, "ByteBuffer")
        .Constructor([] { return std::make_shared<ByteBuffer>(); })
        .Constructor([](const Bytes& data) { return std::make_shared<ByteBuffer>(data); })
        .Static("Create", &ByteBuffer::Create)
        .Method("Close", &ByteBuffer::Close)
        .Method("WriteByte", &ByteBuffer::WriteByte)
        .Method("WriteInt", &ByteBuffer::WriteInt)
        .Method("WriteUInt", &ByteBuffer::WriteUInt)
        .Method("WriteShort", &ByteBuffer::WriteShort)
        .Method("WriteUShort", &ByteBuffer::WriteUShort)
        .Method("WriteLong", &ByteBuffer::WriteLong)
        .Method("WriteFloat", &ByteBuffer::WriteFloat)
        .Method("WriteDouble", &ByteBuffer::WriteDouble)
        .Method("WriteString", [](ByteBuffer& b, std::string_view v) { b.WriteString(v); })
        .Method("WriteRawBytes", [](ByteBuffer& b, std::span<const uint8_t> v) { b.WriteRawBytes(v); })
        // nil (or nothing) is a missing array, which WriteBytes refuses with its own message.
        .Method("WriteBytes", [](ByteBuffer& b, std::optional<Bytes> v) { b.WriteBytes(v ? &*v : nullptr); })
        .Method("ReadByte", &ByteBuffer::ReadByte)
        .Method("ReadInt32", &ByteBuffer::ReadInt32)
        .Method("ReadShort", &ByteBuffer::ReadShort)
        .Method("ReadUShort", &ByteBuffer::ReadUShort)
        .Method("ReadLong", &ByteBuffer::ReadLong)
        .Method("ReadFloat", &ByteBuffer::ReadFloat)
        .Method("ReadDouble", &ByteBuffer::ReadDouble)
        .Method("ReadString", &ByteBuffer::ReadString)
        .Method("ReadBytes", [](ByteBuffer& b) { return b.ReadBytes(); })
        .Method("ReadBytes", [](ByteBuffer& b, int32_t len) { return b.ReadBytes(len); })
        .Method("ToBytes", &ByteBuffer::ToBytes)
        .Method("Flush", &ByteBuffer::Flush)
        .Property(
            "stream", [](ByteBuffer& b) { return b.stream; },
            [](ByteBuffer& b, std::shared_ptr<engine::MemoryStream> s) { b.stream = std::move(s); })
        .Property(
            "writer", [](ByteBuffer& b) { return b.writer; },
            [](ByteBuffer& b, std::shared_ptr<engine::BinaryWriter> w) { b.writer = std::move(w); })
        .Property(
            "reader", [](ByteBuffer& b) { return b.reader; },
            [](ByteBuffer& b, std::shared_ptr<engine::BinaryReader> r) { b.reader = std::move(r); });
}

}  // namespace kelm::net
