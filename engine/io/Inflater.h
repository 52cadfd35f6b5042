#pragma once
// Whole-buffer inflate through libdeflate, for inputs that are in memory at once and
// whose output is known or bounded. Streaming inflate stays with zlib.
#include <libdeflate.h>

#include <cstddef>
#include <cstdint>
#include <span>

namespace kelm::engine {

class Inflater {
public:
    // The calling thread's decompressor: made on first use, freed when the thread ends.
    // A decompressor is not safe to share, and frames inflate on the I/O thread while
    // scripts do on the main one. Throws std::bad_alloc when none can be made.
    static libdeflate_decompressor& ForThisThread();

    static uint32_t Crc32(std::span<const uint8_t> bytes) { return libdeflate_crc32(0, bytes.data(), bytes.size()); }
};

}  // namespace kelm::engine
