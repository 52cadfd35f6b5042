/*
 * Converts between code points and UTF-8 bytes. A reader calls Utf8SequenceLength first and passes
 * a non-zero length on to DecodeUtf8Sequence, which checks nothing itself.
 */
#include "engine/io/Utf8.h"

namespace kelm::engine {

// The value's size picks one to four bytes: U+20AC takes the third branch and becomes E2 82 AC.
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

size_t Utf8SequenceLength(const uint8_t* p, size_t n, size_t& bad) {
    const uint8_t b = p[0];
    if (b < 0x80) return 1;
    size_t need = 0;
    // The range the second byte must fall in excludes overlong forms, surrogates and
    // values above U+10FFFF.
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
    // A failure at byte k means the k bytes before it fitted, and input that ends early counts as
    // a failure too: E2 82 41 gives bad = 2, so 41 can start a sequence of its own.
    for (size_t k = 1; k <= need; ++k) {
        const bool ok = k < n && p[k] >= (k == 1 ? lo : 0x80) && p[k] <= (k == 1 ? hi : 0xBF);
        if (!ok) {
            bad = k;
            return 0;
        }
    }
    return need + 1;
}

char32_t DecodeUtf8Sequence(const uint8_t* p, size_t length) {
    if (length <= 1) return p[0];
    // Indexed by sequence length; the first two entries are placeholders, since a length of 1 has
    // returned already.
    static constexpr uint8_t kLeadMask[] = {0, 0, 0x1F, 0x0F, 0x07};
    char32_t cp = p[0] & kLeadMask[length];
    for (size_t k = 1; k < length; ++k) cp = (cp << 6) | (p[k] & 0x3F);
    return cp;
}

}  // namespace kelm::engine
