#include "net/ByteBuffer.h"

#include <bit>
#include <cstring>
#include <type_traits>
#include <utility>

namespace kelm::net {

using engine::Bytes;

namespace {

// Every failure names the member it came from.
[[noreturn]] void Fail(const char* member, const std::string& what) {
    throw ByteBufferError(std::string("ByteBuffer.") + member + ": " + what);
}

template <class F>
decltype(auto) Named(const char* member, F&& body) {
    try {
        return body();
    } catch (const engine::EndOfStreamException& e) {
        throw engine::EndOfStreamException(std::string("ByteBuffer.") + member + ": " + e.what());
    } catch (const engine::IOException& e) {
        throw engine::IOException(std::string("ByteBuffer.") + member + ": " + e.what());
    }
}

// Count and bytes in one write, so that a full fixed buffer takes neither.
Bytes Counted(const uint8_t* count, size_t countSize, std::span<const uint8_t> data) {
    Bytes out(countSize + data.size());
    std::memcpy(out.data(), count, countSize);
    if (!data.empty()) std::memcpy(out.data() + countSize, data.data(), data.size());
    return out;
}

}  // namespace

ByteBuffer::ByteBuffer()
    : stream(std::make_shared<engine::MemoryStream>()),
      writer(std::make_shared<engine::BinaryWriter>(stream)),
      reader(std::make_shared<engine::BinaryReader>(stream)) {}

ByteBuffer::ByteBuffer(Bytes data)
    : stream(std::make_shared<engine::MemoryStream>(std::move(data), false)),
      writer(std::make_shared<engine::BinaryWriter>(stream)),
      reader(std::make_shared<engine::BinaryReader>(stream)) {}

std::shared_ptr<ByteBuffer> ByteBuffer::Create() { return std::make_shared<ByteBuffer>(); }

void ByteBuffer::Close() {
    if (reader) reader->Close();
    if (writer) writer->Close();
    if (stream) stream->Flush();
    reader.reset();
    writer.reset();
    stream.reset();
}

engine::BinaryWriter& ByteBuffer::Writer(const char* member) const {
    if (!writer) Fail(member, "the buffer is closed");
    return *writer;
}

engine::BinaryReader& ByteBuffer::Reader(const char* member) const {
    if (!reader) Fail(member, "the buffer is closed");
    return *reader;
}

template <class T>
void ByteBuffer::WriteBig(T v, const char* member) {
    using U = std::make_unsigned_t<
        std::conditional_t<std::is_floating_point_v<T>, std::conditional_t<sizeof(T) == 4, int32_t, int64_t>, T>>;
    const U bits = std::bit_cast<U>(v);
    uint8_t b[sizeof(U)];
    for (size_t i = 0; i < sizeof(U); ++i) b[i] = static_cast<uint8_t>(bits >> (8 * (sizeof(U) - 1 - i)));
    engine::BinaryWriter& w = Writer(member);
    Named(member, [&] { w.Write(b, sizeof b); });
}

template <class T>
T ByteBuffer::ReadBig(const char* member) {
    using U = std::make_unsigned_t<
        std::conditional_t<std::is_floating_point_v<T>, std::conditional_t<sizeof(T) == 4, int32_t, int64_t>, T>>;
    uint8_t b[sizeof(U)];
    engine::BinaryReader& r = Reader(member);
    Named(member, [&] { r.ReadExactly(b, sizeof b); });
    U bits = 0;
    for (uint8_t byte : b) bits = static_cast<U>((bits << 8) | byte);
    return std::bit_cast<T>(bits);
}

void ByteBuffer::WriteByte(uint8_t v) { WriteBig(v, "WriteByte"); }
void ByteBuffer::WriteInt(int32_t v) { WriteBig(v, "WriteInt"); }
void ByteBuffer::WriteUInt(int32_t v) { WriteBig(v, "WriteUInt"); }
void ByteBuffer::WriteShort(int16_t v) { WriteBig(v, "WriteShort"); }
void ByteBuffer::WriteUShort(uint16_t v) { WriteBig(v, "WriteUShort"); }
void ByteBuffer::WriteLong(int64_t v) { WriteBig(v, "WriteLong"); }
void ByteBuffer::WriteFloat(float v) { WriteBig(v, "WriteFloat"); }
void ByteBuffer::WriteDouble(double v) { WriteBig(v, "WriteDouble"); }

void ByteBuffer::WriteString(std::string_view v) {
    // A wrapped count would desynchronise every reader of what follows.
    if (v.size() > kMaxStringBytes)
        Fail("WriteString", "the text has " + std::to_string(v.size()) +
                                " UTF-8 bytes; its 2-byte count holds at most " + std::to_string(kMaxStringBytes));
    engine::BinaryWriter& w = Writer("WriteString");
    const uint8_t count[2] = {static_cast<uint8_t>(v.size() >> 8), static_cast<uint8_t>(v.size())};
    const Bytes all = Counted(count, 2, {reinterpret_cast<const uint8_t*>(v.data()), v.size()});
    Named("WriteString", [&] { w.Write(all.data(), all.size()); });
}

void ByteBuffer::WriteRawBytes(std::span<const uint8_t> v) {
    engine::BinaryWriter& w = Writer("WriteRawBytes");
    Named("WriteRawBytes", [&] { w.Write(v.data(), v.size()); });
}

void ByteBuffer::WriteBytes(std::span<const uint8_t> v) {
    if (v.size() > static_cast<size_t>(INT32_MAX))
        Fail("WriteBytes", "the array has " + std::to_string(v.size()) + " bytes; its count holds at most 2147483647");
    engine::BinaryWriter& w = Writer("WriteBytes");
    const uint32_t n = static_cast<uint32_t>(v.size());
    const uint8_t count[4] = {static_cast<uint8_t>(n >> 24), static_cast<uint8_t>(n >> 16),
                              static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(n)};
    const Bytes all = Counted(count, 4, v);
    Named("WriteBytes", [&] { w.Write(all.data(), all.size()); });
}

void ByteBuffer::WriteBytes(const Bytes* v) {
    if (!v) Fail("WriteBytes", "the array is missing");
    WriteBytes(std::span<const uint8_t>(*v));
}

uint8_t ByteBuffer::ReadByte() { return ReadBig<uint8_t>("ReadByte"); }
int32_t ByteBuffer::ReadInt32() { return ReadBig<int32_t>("ReadInt32"); }
int16_t ByteBuffer::ReadShort() { return ReadBig<int16_t>("ReadShort"); }
uint16_t ByteBuffer::ReadUShort() { return ReadBig<uint16_t>("ReadUShort"); }
int64_t ByteBuffer::ReadLong() { return ReadBig<int64_t>("ReadLong"); }
float ByteBuffer::ReadFloat() { return ReadBig<float>("ReadFloat"); }
double ByteBuffer::ReadDouble() { return ReadBig<double>("ReadDouble"); }

std::string ByteBuffer::ReadString() {
    const uint16_t n = ReadBig<uint16_t>("ReadString");
    engine::BinaryReader& r = Reader("ReadString");
    const Bytes b = Named("ReadString", [&] { return r.ReadBytes(n); });
    return std::string(b.begin(), b.end());
}

Bytes ByteBuffer::ReadBytes() {
    const int32_t n = ReadBig<int32_t>("ReadBytes");
    if (n < 0) Fail("ReadBytes", "negative count " + std::to_string(n));
    engine::BinaryReader& r = Reader("ReadBytes");
    return Named("ReadBytes", [&] { return r.ReadBytes(static_cast<size_t>(n)); });
}

Bytes ByteBuffer::ReadBytes(int32_t len) {
    engine::BinaryReader& r = Reader("ReadBytes");
    if (len < 0) Fail("ReadBytes", "negative count " + std::to_string(len));
    return Named("ReadBytes", [&] { return r.ReadBytes(static_cast<size_t>(len)); });
}

Bytes ByteBuffer::ToBytes() {
    Writer("ToBytes").Flush();
    if (!stream) Fail("ToBytes", "the buffer is closed");
    return stream->ToArray();
}

void ByteBuffer::Flush() { Writer("Flush").Flush(); }

}  // namespace kelm::net
