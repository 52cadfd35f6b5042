// Util: gzip compression (RFC 1952) and stream copying. Whole buffers inflate through
// libdeflate; UnzipChunks hands out its output in pieces and so streams through zlib.
#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <span>
#include <string>
#include <string_view>

#include "core/Util.h"
#include "core/UtilInternal.h"
#include "engine/io/Inflater.h"

namespace kelm::core {

using detail::Logged;
using detail::SanitizeUtf8;
using engine::Bytes;

namespace {

struct InflateEnd {
    void operator()(z_stream* s) const { inflateEnd(s); }
};
struct DeflateEnd {
    void operator()(z_stream* s) const { deflateEnd(s); }
};

constexpr size_t kZipBuffer = 512;
constexpr size_t kCopyBuffer = 4096;
// Deflate cannot expand data by more than about 1032:1, so a larger size
// trailer is a lie and must not drive the allocation.
constexpr size_t kMaxDeflateRatio = 1032;

uInt Chunk(size_t n) { return static_cast<uInt>(std::min<size_t>(n, UINT_MAX)); }

std::string ZlibMessage(const z_stream& zs, int ret) {
    if (zs.msg) return zs.msg;
    return zError(ret);
}

bool IsMember(std::span<const uint8_t> in) { return in.size() >= 2 && in[0] == 0x1F && in[1] == 0x8B; }

UtilError TooLarge(size_t maxInflated) {
    return UtilError("UnzipBytes: the inflated data exceeds the limit of " + std::to_string(maxInflated) + " bytes");
}

// Inflates every gzip member of `in` into the windows `out` hands out: Space() gives room
// for more (never empty), Commit(n) takes the n bytes just written there.
template <class Out>
void InflateInto(std::span<const uint8_t> in, size_t maxInflated, Out& out) {
    if (!IsMember(in)) throw UtilError("UnzipBytes: the data is not a gzip stream");

    z_stream zs{};
    int ret = inflateInit2(&zs, 16 + MAX_WBITS);
    if (ret != Z_OK) throw UtilError("UnzipBytes: " + ZlibMessage(zs, ret));
    std::unique_ptr<z_stream, InflateEnd> guard(&zs);

    size_t inPos = 0, total = 0;
    for (;;) {
        const std::span<uint8_t> window = out.Space();
        const uInt inChunk = Chunk(in.size() - inPos);
        const uInt outChunk = Chunk(window.size());
        zs.next_in = const_cast<Bytef*>(in.data() + inPos);
        zs.avail_in = inChunk;
        zs.next_out = window.data();
        zs.avail_out = outChunk;
        // Z_FINISH spares the window copy when the member completes in this call
        // and behaves like Z_NO_FLUSH otherwise.
        ret = inflate(&zs, Z_FINISH);
        inPos += inChunk - zs.avail_in;
        const size_t produced = outChunk - zs.avail_out;
        total += produced;
        if (total > maxInflated) throw TooLarge(maxInflated);
        out.Commit(produced);

        if (ret == Z_STREAM_END) {
            if (inPos == in.size()) break;
            // RFC 1952: a gzip file is a series of members.
            if (IsMember(in.subspan(inPos))) {
                inflateReset(&zs);
                continue;
            }
            throw UtilError("UnzipBytes: unexpected data after the gzip stream");
        }
        if (ret == Z_OK || ret == Z_BUF_ERROR) {
            if (zs.avail_out == 0) continue;
            if (inPos == in.size()) throw UtilError("UnzipBytes: the gzip stream is truncated");
            throw UtilError("UnzipBytes: inflate made no progress");
        }
        if (ret == Z_MEM_ERROR) throw std::bad_alloc();
        throw UtilError("UnzipBytes: the gzip stream is damaged: " + ZlibMessage(zs, ret));
    }
}

// A fixed window handed to a sink each time it fills, and once more at the end.
class ChunkedOutput {
public:
    explicit ChunkedOutput(const Util::ChunkSink& sink) : sink_(sink), buffer_(kInflateChunk) {}
    std::span<uint8_t> Space() {
        if (used_ == buffer_.size()) Flush();
        return std::span<uint8_t>(buffer_).subspan(used_);
    }
    void Commit(size_t n) { used_ += n; }
    void Flush() {
        if (used_ > 0) sink_(std::span<const uint8_t>(buffer_.data(), used_));
        used_ = 0;
    }

private:
    static constexpr size_t kInflateChunk = 64 * 1024;
    const Util::ChunkSink& sink_;
    Bytes buffer_;
    size_t used_ = 0;
};

// zlib refuses a member whose optional header CRC does not match; libdeflate skips
// that field, so it is checked here. A header that runs past the input is left to
// the decompressor to refuse.
bool HeaderCrcMatches(std::span<const uint8_t> member) {
    constexpr uint8_t kFhcrc = 0x02, kFextra = 0x04, kFname = 0x08, kFcomment = 0x10;
    if (member.size() < 10 || !(member[3] & kFhcrc)) return true;
    const uint8_t flags = member[3];
    size_t at = 10;
    if (flags & kFextra) {
        if (member.size() - at < 2) return true;
        at += 2 + (size_t{member[at]} | size_t{member[at + 1]} << 8);
    }
    for (const uint8_t field : {kFname, kFcomment}) {
        if (!(flags & field)) continue;
        while (at < member.size() && member[at] != 0) ++at;
        ++at;
    }
    if (at > member.size() || member.size() - at < 2) return true;
    const uint32_t crc = engine::Inflater::Crc32(member.first(at));
    return (crc & 0xFFFF) == (size_t{member[at]} | size_t{member[at + 1]} << 8);
}

// Inflates every member of `in` in one call each. The last four bytes (the last
// member's size mod 2^32) size the first buffer; they are only a hint, so a member
// that does not fit is inflated again into a larger one, up to the cap.
Bytes Inflate(std::span<const uint8_t> in, size_t maxInflated) {
    if (!IsMember(in)) throw UtilError("UnzipBytes: the data is not a gzip stream");
    libdeflate_decompressor& decompressor = engine::Inflater::ForThisThread();

    size_t guess = 0;
    if (in.size() >= 18) {
        const uint8_t* t = in.data() + in.size() - 4;
        guess = size_t{t[0]} | size_t{t[1]} << 8 | size_t{t[2]} << 16 | size_t{t[3]} << 24;
    }
    const size_t plausible = in.size() > SIZE_MAX / kMaxDeflateRatio ? SIZE_MAX : in.size() * kMaxDeflateRatio;
    Bytes out(std::min({guess, plausible, maxInflated}));

    size_t inPos = 0, used = 0;
    while (inPos < in.size()) {
        const std::span<const uint8_t> member = in.subspan(inPos);
        // RFC 1952: a gzip file is a series of members.
        if (inPos > 0 && !IsMember(member)) throw UtilError("UnzipBytes: unexpected data after the gzip stream");
        if (!HeaderCrcMatches(member)) throw UtilError("UnzipBytes: the gzip header fails its CRC check");
        size_t consumed = 0, written = 0;
        uint8_t none = 0;  // an empty buffer still needs a valid pointer
        const libdeflate_result r = libdeflate_gzip_decompress_ex(&decompressor, member.data(), member.size(),
                                                                  out.size() > used ? out.data() + used : &none,
                                                                  out.size() - used, &consumed, &written);
        if (r == LIBDEFLATE_INSUFFICIENT_SPACE) {
            if (out.size() >= maxInflated) throw TooLarge(maxInflated);
            const size_t grown = out.size() > maxInflated / 2 ? maxInflated : std::max<size_t>(out.size() * 2, 4096);
            out.resize(std::min(grown, maxInflated));
            continue;
        }
        if (r != LIBDEFLATE_SUCCESS)
            throw UtilError("UnzipBytes: the gzip stream is damaged or truncated, or fails its CRC or length check");
        inPos += consumed;
        used += written;
    }
    out.resize(used);
    return out;
}

}  // namespace

Bytes Util::Zip(std::string_view text) {
    return Logged("Zip", [&] {
        z_stream zs{};
        int ret = deflateInit2(&zs, 6, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
        if (ret != Z_OK) throw UtilError("Zip: " + ZlibMessage(zs, ret));
        std::unique_ptr<z_stream, DeflateEnd> guard(&zs);

        Bytes out;
        uint8_t buffer[kZipBuffer];
        const auto* data = reinterpret_cast<const uint8_t*>(text.data());
        size_t pos = 0;
        do {
            const uInt chunk = Chunk(text.size() - pos);
            zs.next_in = const_cast<Bytef*>(data + pos);
            zs.avail_in = chunk;
            pos += chunk;
            const int flush = pos == text.size() ? Z_FINISH : Z_NO_FLUSH;
            do {
                zs.next_out = buffer;
                zs.avail_out = kZipBuffer;
                ret = deflate(&zs, flush);
                if (ret == Z_STREAM_ERROR) throw UtilError("Zip: " + ZlibMessage(zs, ret));
                out.insert(out.end(), buffer, buffer + (kZipBuffer - zs.avail_out));
            } while (zs.avail_out == 0);
        } while (ret != Z_STREAM_END);
        return out;
    });
}

Bytes Util::UnzipBytes(std::span<const uint8_t> gzip, size_t maxInflatedSize) {
    return Logged("UnzipBytes", [&] { return Inflate(gzip, maxInflatedSize); });
}

void Util::UnzipChunks(std::span<const uint8_t> gzip, const ChunkSink& sink, size_t maxInflatedSize) {
    Logged("UnzipChunks", [&] {
        ChunkedOutput out(sink);
        InflateInto(gzip, maxInflatedSize, out);
        out.Flush();
    });
}

std::string Util::Unzip(std::span<const uint8_t> gzip, size_t maxInflatedSize) {
    return Logged("Unzip", [&] {
        Bytes raw = Inflate(gzip, maxInflatedSize);
        return SanitizeUtf8(std::string(raw.begin(), raw.end()));
    });
}

void Util::CopyTo(engine::Stream& source, engine::Stream& destination) {
    Logged("CopyTo", [&] {
        uint8_t buffer[kCopyBuffer];
        for (;;) {
            const size_t n = source.Read(buffer, sizeof buffer);
            if (n == 0) break;
            destination.Write(buffer, n);
        }
    });
}

}  // namespace kelm::core
