// Util: decoding UTF-8, UTF-16 and UTF-32 text into well-formed UTF-8.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/UtilInternal.h"
#include "engine/io/Utf8.h"

namespace kelm::core::detail {

namespace {
constexpr char32_t kReplacement = engine::kReplacementCharacter;
using engine::AppendUtf8;
using engine::Utf8SequenceLength;
}  // namespace

// Works in two passes: the first only looks for an ill-formed part, and the second rebuilds the
// text from there. Well-formed input therefore costs no second string.
std::string SanitizeUtf8(std::string text) {
    const auto* p = reinterpret_cast<const uint8_t*>(text.data());
    const size_t n = text.size();
    size_t i = 0, bad = 0;
    while (i < n) {
        // A length of 0 marks an ill-formed part, and bad then holds how many bytes one U+FFFD
        // replaces.
        const size_t len = Utf8SequenceLength(p + i, n - i, bad);
        if (len == 0) break;
        i += len;
    }
    if (i == n) return text;  // the common case: already well formed

    std::string out(text, 0, i);
    // U+FFFD takes three bytes in UTF-8, so replacing a single bad byte adds two; 16 spare bytes
    // cover eight of those before the string must grow.
    out.reserve(n + 16);
    while (i < n) {
        const size_t len = Utf8SequenceLength(p + i, n - i, bad);
        if (len == 0) {
            AppendUtf8(out, kReplacement);
            i += bad;
        } else {
            out.append(text, i, len);
            i += len;
        }
    }
    return out;
}

// A byte order mark is not skipped: it is decoded like other units, as U+FEFF.
std::string DecodeUtf16(const uint8_t* p, size_t n, bool bigEndian) {
    auto unit = [&](size_t at) -> char32_t {
        return bigEndian ? char32_t(p[at] << 8 | p[at + 1]) : char32_t(p[at + 1] << 8 | p[at]);
    };
    std::string out;
    out.reserve(n);
    size_t i = 0;
    while (i + 1 < n) {
        const char32_t u = unit(i);
        i += 2;
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < n) {
            const char32_t low = unit(i);
            // The second unit is consumed only if it completes the pair. D83D 0041 thus gives
            // U+FFFD and then "A", rather than losing the letter.
            if (low >= 0xDC00 && low <= 0xDFFF) {
                i += 2;
                // For D83D DE00: 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
                AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
                continue;
            }
        }
        AppendUtf8(out, (u >= 0xD800 && u <= 0xDFFF) ? kReplacement : u);
    }
    if (i < n) AppendUtf8(out, kReplacement);  // odd trailing byte
    return out;
}

std::string DecodeUtf32(const uint8_t* p, size_t n, bool bigEndian) {
    std::string out;
    // Four input bytes never need more than four in UTF-8, so whole units fit this reservation.
    out.reserve(n);
    size_t i = 0;
    for (; i + 3 < n; i += 4) {
        const uint8_t* q = p + i;
        const char32_t c = bigEndian ? char32_t(q[0]) << 24 | char32_t(q[1]) << 16 | char32_t(q[2]) << 8 | q[3]
                                     : char32_t(q[3]) << 24 | char32_t(q[2]) << 16 | char32_t(q[1]) << 8 | q[0];
        // Surrogates and values above 0x10FFFF are not characters and have no well-formed UTF-8.
        const bool valid = c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF);
        AppendUtf8(out, valid ? c : kReplacement);
    }
    // One to three leftover bytes become a single U+FFFD.
    if (i < n) AppendUtf8(out, kReplacement);
    return out;
}

}  // namespace kelm::core::detail
