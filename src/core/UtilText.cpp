// Util: decoding UTF-8, UTF-16 and UTF-32 text into well-formed UTF-8.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/UtilInternal.h"

namespace kelm::core::detail {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Length of the well-formed UTF-8 sequence at p, or 0 with `bad` set to the
// length of the maximal ill-formed subpart (each such subpart is one U+FFFD).
size_t Utf8SequenceLength(const uint8_t* p, size_t n, size_t& bad) {
    const uint8_t b = p[0];
    if (b < 0x80) return 1;
    size_t need = 0;
    uint8_t lo = 0x80, hi = 0xBF;
    if (b >= 0xC2 && b <= 0xDF) {
        need = 1;
    } else if (b >= 0xE0 && b <= 0xEF) {
        need = 2;
        if (b == 0xE0) lo = 0xA0;
        if (b == 0xED) hi = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        need = 3;
        if (b == 0xF0) lo = 0x90;
        if (b == 0xF4) hi = 0x8F;
    } else {
        bad = 1;
        return 0;
    }
    for (size_t k = 1; k <= need; ++k) {
        const bool ok = k < n && p[k] >= (k == 1 ? lo : 0x80) && p[k] <= (k == 1 ? hi : 0xBF);
        if (!ok) {
            bad = k;
            return 0;
        }
    }
    return need + 1;
}

}  // namespace

std::string SanitizeUtf8(std::string text) {
    const auto* p = reinterpret_cast<const uint8_t*>(text.data());
    const size_t n = text.size();
    size_t i = 0, bad = 0;
    while (i < n) {
        const size_t len = Utf8SequenceLength(p + i, n - i, bad);
        if (len == 0) break;
        i += len;
    }
    if (i == n) return text;  // the common case: already well formed

    std::string out(text, 0, i);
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
            if (low >= 0xDC00 && low <= 0xDFFF) {
                i += 2;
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
    out.reserve(n);
    size_t i = 0;
    for (; i + 3 < n; i += 4) {
        const uint8_t* q = p + i;
        const char32_t c = bigEndian ? char32_t(q[0]) << 24 | char32_t(q[1]) << 16 | char32_t(q[2]) << 8 | q[3]
                                     : char32_t(q[3]) << 24 | char32_t(q[2]) << 16 | char32_t(q[1]) << 8 | q[0];
        const bool valid = c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF);
        AppendUtf8(out, valid ? c : kReplacement);
    }
    if (i < n) AppendUtf8(out, kReplacement);
    return out;
}

}  // namespace kelm::core::detail
