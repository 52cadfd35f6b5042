#pragma once
// Small text helpers shared by the script reader, the HTTP reader and the command line.
#include <charconv>
#include <optional>
#include <string_view>

namespace kelm::tools {

inline std::string_view TrimLeft(std::string_view s) {
    size_t b = s.find_first_not_of(" \t");
    return b == std::string_view::npos ? std::string_view{} : s.substr(b);
}

inline std::string_view TrimRight(std::string_view s) {
    size_t e = s.find_last_not_of(" \t\r");
    return e == std::string_view::npos ? std::string_view{} : s.substr(0, e + 1);
}

inline std::string_view Trim(std::string_view s) { return TrimRight(TrimLeft(s)); }

// The value of one hex digit, -1 for anything else.
inline int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The whole text as a number of type T; nullopt for anything else or out of range.
template <typename T>
std::optional<T> ParseNumber(std::string_view text) {
    T v{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return v;
}

}  // namespace kelm::tools
