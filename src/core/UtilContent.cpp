// Util: the bundle-file format (offset hash, name bytes, native transforms).
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>

#include "core/EntranceUtil.h"
#include "core/Util.h"
#include "engine/log/Log.h"

namespace kelm::core {

using engine::Bytes;

namespace {

constexpr uint32_t kFnvOffsetBasis = 2166136261u;
constexpr uint32_t kFnvPrime = 16777619u;

struct FreeBuffer {
    void operator()(uint8_t* p) const { std::free(p); }
};
using NativeBuffer = std::unique_ptr<uint8_t, FreeBuffer>;

using Transform = uint8_t* (*)(const uint8_t*, int32_t, int32_t&);

// The one contract of both transforms: the native side gets its own copy of the
// input and answers with a buffer we release; length 0 means "keep the input".
Bytes Apply(const char* member, Transform fn, std::span<const uint8_t> content) {
    if (content.empty()) return Bytes(content.begin(), content.end());
    if (content.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max())) {
        const std::string text = std::string(member) + ": the input is too large for the native transform";
        engine::Log::WarningF("Util.{0}", text);
        throw UtilError(text);
    }
    int32_t outLength = 0;
    NativeBuffer result;
    {
        NativeBuffer input(static_cast<uint8_t*>(std::malloc(content.size())));
        if (!input) {
            const std::string text = std::string(member) + ": out of memory";
            engine::Log::WarningF("Util.{0}", text);
            throw UtilError(text);
        }
        std::memcpy(input.get(), content.data(), content.size());
        result.reset(fn(input.get(), static_cast<int32_t>(content.size()), outLength));
    }
    if (outLength <= 0 || !result) return Bytes(content.begin(), content.end());
    return Bytes(result.get(), result.get() + outLength);
}

// Arithmetic right shift of the value read as int32 (defined in C++20).
constexpr uint32_t Sar(uint32_t v, int shift) { return static_cast<uint32_t>(static_cast<int32_t>(v) >> shift); }

}  // namespace

size_t Util::HashOffset(int32_t hash, size_t length) {
    if (length == 0 || hash == std::numeric_limits<int32_t>::min()) return 0;
    const auto magnitude = static_cast<uint32_t>(hash < 0 ? -hash : hash);
    return magnitude % length;
}

int32_t Util::ComputeHash(std::span<const uint8_t> data) {
    uint32_t h = kFnvOffsetBasis;
    for (const uint8_t b : data) {
        h ^= b;
        h *= kFnvPrime;
    }
    const int* s = kOffsetMixShifts;
    h += h << s[0];
    h ^= Sar(h, s[1]);
    h += h << s[2];
    h ^= Sar(h, s[3]);
    h += h << s[4];
    return static_cast<int32_t>(h);
}

Bytes Util::NameBytes(std::string_view name) {
    const auto* p = reinterpret_cast<const uint8_t*>(name.data());
    Bytes e = Escape(std::span<const uint8_t>(p, name.size()));
    e.resize(HashOffset(ComputeHash(e), e.size()));
    return e;
}

Bytes Util::Escape(std::span<const uint8_t> content) { return Apply("Escape", &core::EntranceUtil::escape, content); }

Bytes Util::Strip(std::span<const uint8_t> content) { return Apply("Strip", &core::EntranceUtil::strip, content); }

}  // namespace kelm::core
