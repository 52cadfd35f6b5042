#pragma once
// Big-endian writer and reader of numbers, strings and byte arrays over one memory
// stream. Writing and reading share the stream's one position, so reading back what
// was just written needs a new buffer over ToBytes() (or the position moved to 0).
//
// Failures throw: EndOfStreamException for a fixed-width read past the end,
// IOException for a write past the end of a buffer over a given array, ByteBufferError
// for bad arguments and for any use after Close. Count-prefixed reads and
// ReadBytes(len) return what remains when fewer bytes are left.
#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/io/ByteStream.h"

namespace kelm::net {

class ByteBufferError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class ByteBuffer {
public:
    // Largest UTF-8 byte count WriteString can express in its 2-byte count.
    static constexpr size_t kMaxStringBytes = 0xFFFF;

    // Empty and growable.
    ByteBuffer();
    // Over data, position 0: writes overwrite it in place and cannot make it longer.
    explicit ByteBuffer(engine::Bytes data);
    ByteBuffer(const ByteBuffer&) = delete;
    ByteBuffer& operator=(const ByteBuffer&) = delete;

    static std::shared_ptr<ByteBuffer> Create();

    // Closes the reader, the writer and the stream and clears the three fields.
    void Close();

    void WriteByte(uint8_t v);
    void WriteInt(int32_t v);
    // The same bytes as WriteInt: the argument is a signed 32-bit value.
    void WriteUInt(int32_t v);
    void WriteShort(int16_t v);
    void WriteUShort(uint16_t v);
    void WriteLong(int64_t v);
    void WriteFloat(float v);
    void WriteDouble(double v);
    // 2-byte count of the UTF-8 bytes, then the bytes; more than kMaxStringBytes throws.
    void WriteString(std::string_view v);
    // The bytes, no count.
    void WriteRawBytes(std::span<const uint8_t> v);
    // 4-byte count, then the bytes. nullptr (a missing array) throws.
    void WriteBytes(std::span<const uint8_t> v);
    void WriteBytes(const engine::Bytes* v);

    uint8_t ReadByte();
    int32_t ReadInt32();
    int16_t ReadShort();
    uint16_t ReadUShort();
    int64_t ReadLong();
    float ReadFloat();
    double ReadDouble();
    // A ReadUShort count, then up to that many bytes, kept as they are.
    std::string ReadString();
    // A ReadInt32 count, then up to that many bytes; a negative count throws.
    engine::Bytes ReadBytes();
    // Up to len bytes; a negative len throws.
    engine::Bytes ReadBytes(int32_t len);

    // Flushes the writer; a copy of the stream from byte 0 to its length, whatever the position.
    engine::Bytes ToBytes();
    void Flush();

    // Shared with Lua, which may read and replace them; null after Close.
    std::shared_ptr<engine::MemoryStream> stream;
    std::shared_ptr<engine::BinaryWriter> writer;
    std::shared_ptr<engine::BinaryReader> reader;

private:
    engine::BinaryWriter& Writer(const char* member) const;
    engine::BinaryReader& Reader(const char* member) const;
    template <class T>
    void WriteBig(T v, const char* member);
    template <class T>
    T ReadBig(const char* member);
};

// Big-endian loads and stores shared by the frame code.
inline int32_t LoadInt32(const uint8_t* p) {
    return static_cast<int32_t>(uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | uint32_t{p[3]});
}
inline uint16_t LoadUInt16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }

}  // namespace kelm::net
