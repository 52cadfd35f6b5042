// Util: Base64 with the standard alphabet.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/Util.h"
#include "core/UtilInternal.h"

namespace kelm::core {

using detail::Logged;
using engine::Bytes;

namespace {

constexpr char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<int8_t, 256> MakeBase64Table() {
    std::array<int8_t, 256> t{};
    for (auto& v : t) v = -1;
    for (int i = 0; i < 64; ++i) t[static_cast<uint8_t>(kBase64Alphabet[i])] = static_cast<int8_t>(i);
    return t;
}
constexpr auto kBase64Table = MakeBase64Table();

bool IsBase64Space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

[[noreturn]] void BadBase64(const std::string& why) {
    throw UtilError("FromBase64String: the input is not a valid Base-64 string: " + why);
}

}  // namespace

std::string Util::ToBase64String(std::span<const uint8_t> bytes) {
    const size_t n = bytes.size();
    std::string out;
    out.resize((n + 2) / 3 * 4);
    char* o = out.data();
    size_t i = 0;
    for (; i + 2 < n; i += 3) {
        const uint32_t v = uint32_t{bytes[i]} << 16 | uint32_t{bytes[i + 1]} << 8 | bytes[i + 2];
        *o++ = kBase64Alphabet[v >> 18];
        *o++ = kBase64Alphabet[(v >> 12) & 63];
        *o++ = kBase64Alphabet[(v >> 6) & 63];
        *o++ = kBase64Alphabet[v & 63];
    }
    if (i < n) {
        const bool two = i + 1 < n;
        const uint32_t v = uint32_t{bytes[i]} << 16 | (two ? uint32_t{bytes[i + 1]} << 8 : 0);
        *o++ = kBase64Alphabet[v >> 18];
        *o++ = kBase64Alphabet[(v >> 12) & 63];
        *o++ = two ? kBase64Alphabet[(v >> 6) & 63] : '=';
        *o++ = '=';
    }
    return out;
}

Bytes Util::FromBase64String(std::string_view text) {
    return Logged("FromBase64String", [&] {
        Bytes out;
        out.reserve(text.size() / 4 * 3);
        uint32_t acc = 0;
        size_t symbols = 0;  // alphabet characters and '=' seen so far
        size_t padding = 0;
        for (const char c : text) {
            if (IsBase64Space(c)) continue;
            if (c == '=') {
                ++padding;
                ++symbols;
                continue;
            }
            const int8_t v = kBase64Table[static_cast<uint8_t>(c)];
            if (v < 0) BadBase64("a character outside the alphabet");
            if (padding > 0) BadBase64("data after the padding");
            acc = acc << 6 | static_cast<uint32_t>(v);
            if (++symbols % 4 == 0) {
                out.push_back(static_cast<uint8_t>(acc >> 16));
                out.push_back(static_cast<uint8_t>(acc >> 8));
                out.push_back(static_cast<uint8_t>(acc));
                acc = 0;
            }
        }
        if (symbols % 4 != 0) BadBase64("the length is not a multiple of 4");
        if (padding > 2) BadBase64("too much padding");
        // The last group holds 4 - padding characters; the unused low bits are ignored.
        if (padding == 1) {
            acc <<= 6;
            out.push_back(static_cast<uint8_t>(acc >> 16));
            out.push_back(static_cast<uint8_t>(acc >> 8));
        } else if (padding == 2) {
            acc <<= 12;
            out.push_back(static_cast<uint8_t>(acc >> 16));
        }
        return out;
    });
}

}  // namespace kelm::core
