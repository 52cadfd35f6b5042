/*
 * Keeps one libdeflate decompressor per thread, held by a thread_local unique_ptr whose deleter
 * hands it back to libdeflate.
 */
#include "engine/io/Inflater.h"

#include <memory>
#include <new>

namespace kelm::engine {

namespace {

struct FreeDecompressor {
    void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

}  // namespace

libdeflate_decompressor& Inflater::ForThisThread() {
    thread_local std::unique_ptr<libdeflate_decompressor, FreeDecompressor> decompressor;
    if (!decompressor) {
        decompressor.reset(libdeflate_alloc_decompressor());
        // A failed allocation leaves the pointer empty, so the next call on this thread tries
        // again.
        if (!decompressor) throw std::bad_alloc();
    }
    return *decompressor;
}

}  // namespace kelm::engine
