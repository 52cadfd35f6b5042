#pragma once
// The baseline the gzip benchmarks measure against: one raw zlib inflate of a gzip member
// into a buffer of the known size.
#include <zlib.h>

#include <cstddef>
#include <cstdint>

namespace kelm::bench {

// Z_STREAM_END when the member was inflated whole.
inline int RawInflate(const uint8_t* gzip, size_t gzipSize, uint8_t* out, size_t outSize) {
    z_stream zs{};
    inflateInit2(&zs, 16 + MAX_WBITS);
    zs.next_in = const_cast<Bytef*>(gzip);
    zs.avail_in = static_cast<uInt>(gzipSize);
    zs.next_out = out;
    zs.avail_out = static_cast<uInt>(outSize);
    const int ret = inflate(&zs, Z_FINISH);
    inflateEnd(&zs);
    return ret;
}

}  // namespace kelm::bench
