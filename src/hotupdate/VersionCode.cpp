#include "hotupdate/VersionCode.h"

#include <limits>
#include <tuple>

namespace kelm::hotupdate {
namespace {

bool IsSpace(char ch) { return ch == ' ' || (ch >= '\t' && ch <= '\r'); }

std::vector<std::string> SplitDots(const std::string& text) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t dot = text.find('.', start);
        if (dot == std::string::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, dot - start));
        start = dot + 1;
    }
}

// Length of the valid UTF-8 sequence at p (1..4), or 0 when invalid.
size_t ValidSequence(std::span<const uint8_t> s, size_t p) {
    const uint8_t b0 = s[p];
    if (b0 < 0x80) return 1;
    size_t len = 0;
    uint8_t lo = 0x80, hi = 0xBF;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        len = 2;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        len = 3;
        if (b0 == 0xE0) lo = 0xA0;
        if (b0 == 0xED) hi = 0x9F;  // no surrogates
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        len = 4;
        if (b0 == 0xF0) lo = 0x90;
        if (b0 == 0xF4) hi = 0x8F;
    } else {
        return 0;
    }
    if (p + len > s.size()) return 0;
    if (s[p + 1] < lo || s[p + 1] > hi) return 0;
    for (size_t k = 2; k < len; ++k)
        if (s[p + k] < 0x80 || s[p + k] > 0xBF) return 0;
    return len;
}

}  // namespace

VersionCode::VersionCode(std::span<const uint8_t> bytes) {
    Code = DecodeUtf8(bytes);
    const std::vector<std::string> parts = SplitDots(Code);
    a = TryParse(parts, 0, a);
    b = TryParse(parts, 1, b);
    c = TryParse(parts, 2, c);
}

VersionCode::VersionCode(const engine::Bytes* bytes) {
    if (bytes) *this = VersionCode(std::span<const uint8_t>(*bytes));
}

bool VersionCode::ParseInt32(std::string_view text, int32_t& value) {
    size_t i = 0, end = text.size();
    while (i < end && IsSpace(text[i])) ++i;
    while (end > i && IsSpace(text[end - 1])) --end;
    bool negative = false;
    if (i < end && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    if (i == end) return false;
    const int64_t limit =
        negative ? -int64_t{std::numeric_limits<int32_t>::min()} : std::numeric_limits<int32_t>::max();
    int64_t acc = 0;
    for (; i < end; ++i) {
        const char ch = text[i];
        if (ch < '0' || ch > '9') return false;
        acc = acc * 10 + (ch - '0');
        if (acc > limit) return false;  // stops before 64-bit overflow too
    }
    value = static_cast<int32_t>(negative ? -acc : acc);
    return true;
}

int32_t VersionCode::TryParse(const std::vector<std::string>& codes, size_t i, int32_t deV) {
    if (i >= codes.size()) return deV;
    int32_t value = 0;
    return ParseInt32(codes[i], value) ? value : deV;
}

bool VersionCode::Reach(const VersionCode& other) const {
    return std::tie(a, b, c) >= std::tie(other.a, other.b, other.c);
}

std::string VersionCode::DecodeUtf8(std::span<const uint8_t> bytes) {
    std::string out;
    out.reserve(bytes.size());
    size_t p = 0;
    while (p < bytes.size()) {
        const size_t len = ValidSequence(bytes, p);
        if (len == 0) {
            out += "\xEF\xBF\xBD";
            ++p;  // one replacement per byte that starts no valid sequence
            continue;
        }
        out.append(reinterpret_cast<const char*>(bytes.data() + p), len);
        p += len;
    }
    return out;
}

engine::Bytes VersionCode::AsciiBytes(std::string_view utf8) {
    engine::Bytes out;
    out.reserve(utf8.size());
    for (size_t p = 0; p < utf8.size(); ++p) {
        const auto ch = static_cast<uint8_t>(utf8[p]);
        if (ch < 0x80) {
            out.push_back(ch);
        } else if (ch >= 0xC0) {
            out.push_back('?');  // one '?' per character; continuation bytes add nothing
        }
    }
    return out;
}

}  // namespace kelm::hotupdate
